// A page's getDisplayMedia goes through our chooser: the user's choice gives the page a live
// track of the chosen screen, the window says so until the sharing ends, and "Stop sharing" ends
// it; Cancel and other origins give nothing.

#include "platform/ui/window_dialog.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

using namespace siteshell;

namespace {

/// A page whose button asks for the screen; what happens is kept in `log`, its title follows it.
QByteArray sharingPage()
{
    return "<html><head><title>Meeting</title></head><body style='margin:0'>"
           "<button id='share' style='width:300px;height:100px'>share</button>"
           "<script>window.log=[];var track=null;function note(t){log.push(t);document.title=t;}"
           "document.getElementById('share').onclick=function(){"
           "navigator.mediaDevices.getDisplayMedia({video:true}).then(function(s){track=s.getVideoTracks()[0];"
           "var st=track.getSettings();track.addEventListener('ended',function(){note('ended')});"
           "note('track '+st.width+'x'+st.height+' '+track.readyState);},"
           "function(e){note('refused '+e.name)});};</script></body></html>";
}

} // namespace

class ScreenShareTest : public QObject {
    Q_OBJECT
private:
    /// The chooser that is up, if any.
    static QWidget *chooser(const testing::ScreenWindow &s)
    {
        QWidget *dialog = s.window.findChild<QWidget *>(QStringLiteral("screenShareChooser"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    static QWidget *sharingBar(const testing::ScreenWindow &s)
    {
        QWidget *bar = s.window.findChild<QWidget *>(QStringLiteral("screenShareBar"));
        return bar && bar->isVisible() ? bar : nullptr;
    }

    /// Asks with a real click on the page's button, until our chooser is up.
    static bool askToShare(const testing::ScreenWindow &s)
    {
        s.page()->runJavaScript(QStringLiteral("document.title='asking'"));
        for (int waited = 0; waited < 5000 && s.page()->title() != u"asking"; waited += 50) {
            QTest::qWait(50);
        }
        return s.clickElementUntil(QStringLiteral("#share"), [&] { return chooser(s) != nullptr; });
    }

    /// Chooses the first screen with real clicks: its row in the list, then "Share".
    static void chooseTheScreen(const testing::ScreenWindow &s)
    {
        auto *list = s.window.findChild<QListWidget *>(QStringLiteral("screenShareList"));
        QVERIFY(list != nullptr);
        QListWidgetItem *screen = nullptr;
        for (int row = 0; row < list->count() && !screen; ++row) {
            if (list->item(row)->flags().testFlag(Qt::ItemIsSelectable)) {
                screen = list->item(row);
            }
        }
        QVERIFY(screen != nullptr);
        QCOMPARE(screen->text(), QStringLiteral("Entire screen"));
        // Nothing is shared before the user picks something.
        QVERIFY(!s.visibleChild(QStringLiteral("screenShareAccept"))->isEnabled());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(screen).center());
        s.clickWidget(QStringLiteral("screenShareAccept"));
    }

    static QString expectedTrack()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        return QStringLiteral("track %1x%2 live").arg(pixels.width()).arg(pixels.height());
    }

private Q_SLOTS:

    void theUserChoosesTheScreenAndStopsSharing()
    {
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/meeting.html"), sharingPage());
        const QUrl page = server.url(QStringLiteral("/meeting.html"));
        const QString host = u"127.0.0.1:" + QString::number(page.port());
        testing::ScreenWindow s(page);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("Meeting"));

        QVERIFY(askToShare(s));
        QCOMPARE(chooser(s)->findChild<QLabel *>(QStringLiteral("windowDialogTitle"))->text(),
                 u"Share your screen with " + host + u'?');
        QVERIFY(!sharingBar(s));
        chooseTheScreen(s);
        QTRY_COMPARE(s.page()->title(), expectedTrack());
        QTRY_VERIFY(sharingBar(s));
        QCOMPARE(sharingBar(s)->findChild<QLabel *>(QStringLiteral("screenShareText"))->text(),
                 u"Sharing your screen with " + host);
        // The call's page, drawing all the time, leaves the bar out: its frames do not repaint it.
        auto *view = s.screen->findChild<QWebEngineView *>();
        const QPoint barMiddle = view->mapFrom(&s.window, sharingBar(s)->geometry().center());
        QVERIFY(view->rect().contains(barMiddle));
        QVERIFY(!view->mask().isEmpty() && !view->mask().contains(barMiddle));

        // "Stop sharing" ends the page's track, which the page hears of, and the bar goes.
        s.clickWidget(QStringLiteral("screenShareStop"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ended"));
        QCOMPARE(s.evaluate(QStringLiteral("track.readyState")), QStringLiteral("ended"));
        QTRY_VERIFY(!sharingBar(s));
        // Not by ending the document: the page is the same one.
        QCOMPARE(s.evaluate(QStringLiteral("log.join('|')")), expectedTrack() + u"|ended");

        // The page may ask again; when it stops its track itself, the bar goes too.
        QVERIFY(askToShare(s));
        chooseTheScreen(s);
        QTRY_COMPARE(s.page()->title(), expectedTrack());
        QTRY_VERIFY(sharingBar(s));
        s.page()->runJavaScript(QStringLiteral("track.stop()"));
        QTRY_VERIFY(!sharingBar(s));

        // Leaving the page ends what it held, and the bar with it.
        QVERIFY(askToShare(s));
        chooseTheScreen(s);
        QTRY_VERIFY(sharingBar(s));
        s.page()->runJavaScript(QStringLiteral("location.href='/meeting.html?again'"));
        QTRY_VERIFY(!sharingBar(s));
    }

    // A copy of the track keeps the sharing on until it ends too, also one that the page makes
    // with another of its documents' built-ins (a frame of its own origin has its own), and
    // "Stop sharing" ends it.
    void aCopyIsStopped_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::newRow("same document") << QStringLiteral("track.clone()");
        QTest::newRow("track") << QStringLiteral("frames[0].MediaStreamTrack.prototype.clone.call(track)");
        QTest::newRow("stream") << QStringLiteral(
            "frames[0].MediaStream.prototype.clone.call(new MediaStream([track])).getVideoTracks()[0]");
    }
    void aCopyIsStopped()
    {
        QFETCH(QString, copy);
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/meeting.html"),
                       sharingPage().replace("</body>", "<iframe srcdoc='<p>notes</p>'></iframe></body>"));
        testing::ScreenWindow s(server.url(QStringLiteral("/meeting.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("Meeting"));
        QVERIFY(askToShare(s));
        chooseTheScreen(s);
        QTRY_COMPARE(s.page()->title(), expectedTrack());
        QTRY_VERIFY(sharingBar(s));
        s.page()->runJavaScript(u"window.copy=" + copy + u";track.stop();");
        QTRY_COMPARE(s.evaluate(QStringLiteral("track.readyState+' '+copy.readyState")), QStringLiteral("ended live"));
        QTest::qWait(300);
        QVERIFY(sharingBar(s));
        s.clickWidget(QStringLiteral("screenShareStop"));
        QTRY_COMPARE(s.evaluate(QStringLiteral("copy.readyState")), QStringLiteral("ended"));
        QTRY_VERIFY(!sharingBar(s));
    }

    // Cancel, Escape, or the page going elsewhere while it asks: the page's promise is rejected
    // and nothing is shared.
    void withoutAChoiceNothingIsShared_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("navigation") << QStringLiteral("navigation");
    }
    void withoutAChoiceNothingIsShared()
    {
        QFETCH(QString, how);
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/meeting.html"), sharingPage());
        server.addPage(QStringLiteral("/other.html"),
                       "<html><head><title>Other</title></head><body>other</body></html>");
        testing::ScreenWindow s(server.url(QStringLiteral("/meeting.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("Meeting"));
        QVERIFY(askToShare(s));
        if (how == u"cancel") {
            s.clickWidget(QStringLiteral("screenShareCancel"));
            QTRY_COMPARE(s.page()->title(), QStringLiteral("refused NotAllowedError"));
        } else if (how == u"escape") {
            // The chooser has the keyboard.
            s.window.activateWindow();
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus == chooser(s) || chooser(s)->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_Escape);
            QTRY_COMPARE(s.page()->title(), QStringLiteral("refused NotAllowedError"));
        } else {
            s.page()->runJavaScript(QStringLiteral("location.href='/other.html'"));
            QTRY_COMPARE(s.page()->title(), QStringLiteral("Other"));
        }
        QTRY_VERIFY(!chooser(s));
        QTest::qWait(500);
        QVERIFY(!sharingBar(s));
        QVERIFY(!s.evaluate(QStringLiteral("String(window.track && track.readyState)")).contains(u"live"));
    }

    // A page that asks on its own (at load, five times over) gets no chooser: every ask is
    // refused until the user presses something in the page.
    void askingWithoutTheUserGetsNoChooser()
    {
        testing::FixtureServer site;
        site.addPage(QStringLiteral("/page.html"),
                     "<html><head><title>Page</title><script>var refused=0;"
                     "for(var i=0;i<5;i++)navigator.mediaDevices.getDisplayMedia({video:true}).then("
                     "function(){document.title='shared'},function(){document.title='refused '+(++refused)});"
                     "</script></head><body></body></html>");
        testing::ScreenWindow s(site.url(QStringLiteral("/page.html")));
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("refused 5"), 15000);
        QVERIFY(!chooser(s));
        QVERIFY(!sharingBar(s));
    }

    // A frame of another origin may not ask at all, even one that its page lets capture: the
    // page gets no chooser and the frame's promise is rejected.
    void anotherOriginIsRefusedWithoutAQuestion()
    {
        testing::FixtureServer site;
        testing::FixtureServer other;
        other.addPage(QStringLiteral("/frame.html"),
                      sharingPage().replace("document.title=t;", "parent.postMessage(t,'*');"));
        site.addPage(QStringLiteral("/page.html"),
                     "<html><head><title>Page</title><script>addEventListener('message',e=>{document.title=e.data})"
                     "</script></head><body style='margin:0'><iframe allow='display-capture' src='" +
                         other.url(QStringLiteral("/frame.html")).toString().toUtf8() +
                         "' style='width:300px;height:100px;border:0'></iframe>"
                         "</body></html>");
        testing::ScreenWindow s(site.url(QStringLiteral("/page.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("Page"));
        // The frame is its button's size: a click on the frame is a click on the button.
        QVERIFY(s.clickElementUntil(QStringLiteral("iframe"), [&] { return s.page()->title() != u"Page"; }));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("refused NotAllowedError"));
        QVERIFY(!chooser(s));
        QVERIFY(!sharingBar(s));
    }
};

SITESHELL_TEST_MAIN(ScreenShareTest)
#include "screen_share_test.moc"
