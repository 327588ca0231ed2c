// Hosts as the user reads them: one too long for its place loses its start, never its end (the
// part that says whose it is), and the tooltip and the accessible name keep it whole; in the
// origin line, in a question and in the page's dialogs.

#include "features/webview/domain/page_requests.h"
#include "platform/ui/host_text.h"
#include "platform/ui/question_bar.h"
#include "platform/web_view/page_dialogs.h"
#include "platform/web_window/origin_line.h"
#include "support/dialog_answerer.h"
#include "support/test_platform.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace siteshell;
using namespace siteshell::platform;
using namespace Qt::StringLiterals;

namespace {

const QString kLongHost = u"accounts.shop-example.com.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.verify-session.evil.example"_s;

/// A window of a usual size with `content` in it, shown.
struct ShownWindow {
    QWidget window;
    explicit ShownWindow(int width, QWidget *content = nullptr)
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        if (content) {
            column->addWidget(content);
        }
        column->addStretch();
        window.resize(width, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class HostTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `room` is a text whose width is the room given, so that the rows hold for any font.
    void aLongHostLosesItsStart_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits whole") << kLongHost << kLongHost << kLongHost;
        QTest::newRow("whole labels give way")
            << kLongHost << u"…verify-session.evil.example"_s << u"…verify-session.evil.example"_s;
        QTest::newRow("a label that does not fit goes whole")
            << kLongHost << u"…verify-session.evil.exampl"_s << u"…evil.example"_s;
        QTest::newRow("the port stays") << u"accounts.shop-example.com.aaaaaaaaaaaaaaa.evil.example:8443"_s
                                        << u"…evil.example:8443"_s << u"…evil.example:8443"_s;
        QTest::newRow("not even the last label: its end") << kLongHost << u"…ample"_s << u"…ample"_s;
        QTest::newRow("an IPv6 address keeps its end")
            << u"[2001:db8:aaaa:bbbb:cccc:dddd:eeee:1]:8080"_s << u"…dddd:eeee:1]:8080"_s << u"…dddd:eeee:1]:8080"_s;
        QTest::newRow("no room") << kLongHost << QString() << u"…"_s;
    }
    void aLongHostLosesItsStart()
    {
        QFETCH(QString, host);
        QFETCH(QString, room);
        QFETCH(QString, shown);
        const QFontMetrics metrics(QFont{});
        QCOMPARE(elidedHost(host, metrics, metrics.horizontalAdvance(room)), shown);
    }

    void aLongHostLosesItsStartByCharacters_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits whole") << u"shop.example.com"_s << 16 << u"shop.example.com"_s;
        QTest::newRow("whole labels give way") << kLongHost << 30 << u"…verify-session.evil.example"_s;
        QTest::newRow("one character short") << kLongHost << 27 << u"…evil.example"_s;
        QTest::newRow("not even the last label") << u"verify-session.evil.example"_s << 5 << u"…mple"_s;
        QTest::newRow("a pair is not split") << u"ab\U0001F600"_s << 2 << u"…"_s;
    }
    void aLongHostLosesItsStartByCharacters()
    {
        QFETCH(QString, host);
        QFETCH(int, most);
        QFETCH(QString, shown);
        QCOMPARE(elidedHost(host, most), shown);
    }

    void aSentenceShortensOnlyItsLongHosts()
    {
        const QFontMetrics metrics(QFont{});
        const QString shown = withHostsShortened(u"Files from https://"_s + kLongHost + u" and from evil.example"_s,
                                                 {u"evil.example"_s, kLongHost}, metrics);
        QVERIFY2(shown.startsWith(u"Files from https://…"), qPrintable(shown));
        QVERIFY2(shown.endsWith(u".evil.example and from evil.example"), qPrintable(shown));
        const QString host = shown.section(u"https://"_s, 1).section(u' ', 0, 0);
        QVERIFY2(kLongHost.endsWith(host.mid(1)), qPrintable(host));
        QVERIFY(metrics.horizontalAdvance(host) <= kHostInSentenceWidth);
        const QString plain = u"https://shop.example.com wants to use your camera"_s;
        QCOMPARE(withHostsShortened(plain, {u"shop.example.com"_s}, metrics), plain);
    }

    void hostTextIsAscii_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("international name") << u"https://аpple.com/"_s << u"xn--pple-43d.com"_s;
        QTest::newRow("port") << u"http://127.0.0.1:8080/x"_s << u"127.0.0.1:8080"_s;
        QTest::newRow("IPv6") << u"http://[::1]:8080/"_s << u"[::1]:8080"_s;
        QTest::newRow("none") << u"data:text/plain,x"_s << QString();
        // Nothing invisible reaches the shown host: an address with a bidi control has none, and a
        // character that draws nothing is dropped as the engine drops it from the name it reaches.
        QTest::newRow("right-to-left override") << u"http://pay\u202Elapyap.example/"_s << QString();
        QTest::newRow("zero width space") << u"http://pay\u200Bpal.example/"_s << u"paypal.example"_s;
    }
    void hostTextIsAscii()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(hostText(QUrl(address)), shown);
    }

    // The origin line over a page: at a usual window width the long host shows its end, and the
    // tooltip and the accessible name hold it whole; a wide window shows it whole.
    void theOriginLineShowsTheEndOfALongHost_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("a sign-in window's usual width") << 500 << false;
        QTest::newRow("narrow window") << 360 << false;
        QTest::newRow("wide window") << 1280 << true;
    }
    void theOriginLineShowsTheEndOfALongHost()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        auto *line = new OriginLine;
        ShownWindow shown(width, line);
        line->setUrl(QUrl(u"https://"_s + kLongHost + u"/sign-in"_s));
        auto *host = line->findChild<QLabel *>(u"originHost"_s);
        QVERIFY(host);
        QCOMPARE(shown.window.width(), width); // the host does not widen the window
        QTRY_VERIFY2(line->text().endsWith(u"evil.example"), qPrintable(line->text()));
        QCOMPARE(line->text() == kLongHost, whole);
        if (!whole) {
            QVERIFY2(line->text().startsWith(u"…"), qPrintable(line->text()));
            QVERIFY2(kLongHost.endsWith(line->text().mid(1)), qPrintable(line->text()));
        }
        // What is shown is drawn whole in the room the label has.
        QVERIFY(host->fontMetrics().horizontalAdvance(line->text()) <= host->contentsRect().width());
        QVERIFY(host->width() > width / 3); // and that room is most of the line
        QCOMPARE(host->toolTip(), kLongHost);
        QCOMPARE(host->accessibleName(), u"Page of "_s + kLongHost + u", secure connection"_s);

        // Another address with a short host: shown whole.
        line->setUrl(QUrl(u"http://127.0.0.1:8080/"_s));
        QCOMPARE(line->text(), u"127.0.0.1:8080"_s);
        QCOMPARE(host->toolTip(), u"127.0.0.1:8080"_s);
    }

    // A question naming a long host: its end stays, the line can still wrap, and the full
    // question is the tooltip and the accessible name.
    void aQuestionNamesALongHostByItsEnd()
    {
        ShownWindow shown(800);
        const QUrl origin(u"https://"_s + kLongHost);
        QuestionBar *bar = QuestionBar::show(&shown.window, permissionQuestion(origin, u"camera"_s),
                                             {{u"permissionAllow"_s, u"Allow"_s}, {u"permissionBlock"_s, u"Block"_s}});
        bar->setHosts({hostText(origin)});
        const QString full = u"https://"_s + kLongHost + u" wants to use your camera"_s;
        QVERIFY2(bar->text().startsWith(u"https://…"), qPrintable(bar->text()));
        QVERIFY2(bar->text().endsWith(u".evil.example wants to use your camera"), qPrintable(bar->text()));
        auto *label = bar->findChild<QLabel *>(u"questionText"_s);
        QCOMPARE(label->toolTip(), full);
        QCOMPARE(label->accessibleName(), full);
        // Its longest word, the address, fits the bar's line: nothing of it is cut off.
        const QString address = bar->text().section(u' ', 0, 0);
        QTRY_VERIFY(label->width() > 0);
        QVERIFY2(label->fontMetrics().horizontalAdvance(address) <= label->contentsRect().width(),
                 qPrintable(QString::number(label->contentsRect().width())));

        // A later text names its host the same way.
        bar->setText(u"Again: "_s + full);
        QVERIFY2(bar->text().startsWith(u"Again: https://…"), qPrintable(bar->text()));
        QCOMPARE(label->accessibleName(), u"Again: "_s + full);
    }

    // The page's dialogs name the host that asks the same way; what came from outside in them
    // shows its invisible characters.
    void theDialogsNameALongHostByItsEnd_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("ending");
        QTest::newRow("alert") << u"pageDialog"_s << u"windowDialogTitle"_s << u"pageDialogAccept"_s
                               << u".evil.example says"_s;
        QTest::newRow("sign-in") << u"signInDialog"_s << u"signInMessage"_s << u"signInCancel"_s
                                 << u".evil.example asks you to sign in.\nIt says: “Staff<U+202E>nimda”"_s;
        QTest::newRow("certificate") << u"clientCertificateDialog"_s << u"clientCertificateMessage"_s
                                     << u"clientCertificateCancel"_s
                                     << u".evil.example asks for a certificate to identify you."_s;
    }
    void theDialogsNameALongHostByItsEnd()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, label);
        QFETCH(QString, button);
        QFETCH(QString, ending);
        ShownWindow shown(800);
        QString text;
        QString tip;
        QString accessible;
        int room = 0;
        int widest = 0;
        testing::DialogAnswerer answerer(dialog, [&](QWidget *open) {
            auto *named = open->findChild<QLabel *>(label);
            QVERIFY(named);
            text = named->text();
            tip = named->toolTip();
            accessible = named->accessibleName();
            room = named->contentsRect().width();
            widest = named->fontMetrics().horizontalAdvance(text.section(u' ', 0, 0));
            open->findChild<QPushButton *>(button)->click();
        });
        const QUrl origin(u"https://"_s + kLongHost);
        if (dialog == u"pageDialog") {
            runPageDialog(&shown.window, {PageDialogKind::alert, origin, u"Hello"_s});
        } else if (dialog == u"signInDialog") {
            runSignInDialog(&shown.window, {hostText(origin), u"Staff\u202Enimda"_s});
        } else {
            chooseClientCertificate(&shown.window, hostText(origin), {}, [](std::optional<int>, bool) {});
        }
        QTRY_COMPARE(answerer.asked, 1);
        QVERIFY2(text.startsWith(u"…"), qPrintable(text));
        QVERIFY2(text.endsWith(ending), qPrintable(text));
        QVERIFY2(widest <= room, qPrintable(QStringLiteral("%1 of %2").arg(widest).arg(room)));
        QVERIFY2(tip.startsWith(kLongHost + u' '), qPrintable(tip));
        QCOMPARE(accessible, tip);
    }
};

SITESHELL_TEST_MAIN(HostTextTest)
#include "host_text_test.moc"
