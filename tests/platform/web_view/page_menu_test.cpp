// What a page expects of its browser: the right-click menu for one site (links, images, text
// fields with spelling suggestions, the page), printing and saving as PDF.

#include "platform/web_view/page_context_menu.h"
#include "platform/web_view/page_printing.h"
#include "support/captured_output.h"
#include "support/file_contents.h"
#include "support/fixture_server.h"
#include "support/operating_system_handler.h"
#include "support/page_input.h"
#include "support/screen_window.h"
#include "support/test_platform.h"
#include "support/window_manager.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>

using namespace siteshell;

namespace {

// The elements are stacked from the top left corner with no margin, each a block, so the empty
// page starts well above the point (600, 500) where the tests ask for the page's own menu. The
// title tells a test that the page has loaded and gives the PDF its suggested name. The text area
// holds one misspelled word in large type, so a fixed offset from its corner can hit it.
const QByteArray kPage =
    "<html><head><title>Catalogue</title></head><body style='margin:0'>"
    "<a id='target' href='/target.html' style='display:block'>target</a>"
    "<img id='image' src='/black.png' style='display:block;width:100px;height:100px'>"
    "<textarea id='area' spellcheck='true' style='display:block;width:400px;height:80px;font-size:24px'>speling"
    "</textarea>"
    "<p>Handmade ceramics from small workshops</p>"
    "<a id='local' href='file:///etc/hostname' style='display:block'>local</a>"
    "</body></html>";

// The names come in the menu's order without separators, so comparing the list checks order and
// completeness together. Actions that share a name, as the spelling suggestions do, appear once
// each.
QStringList actionNames(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            names.append(action->objectName());
        }
    }
    return names;
}

} // namespace

// Qt Test runs the private slots and calls init() and cleanup() around each of them, and around
// each data row. A test opens its own window, waits for the page's title, then works through
// rightClick() and trigger(). trigger() closes the menu, which then deletes itself, so the pointer
// must not be used afterwards; take a new one from rightClick().
class PageMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/catalogue.html"), kPage);
        _server->addPage(QStringLiteral("/target.html"),
                         "<html><head><title>Target</title></head><body>t</body></html>");
        const QByteArray png = testing::fixtureContents(QStringLiteral("black.png"));
        // A failed check in init() keeps the test function from running, so an unreadable image is
        // reported here and not as a puzzling menu later.
        QVERIFY(!png.isEmpty());
        _server->addPage(QStringLiteral("/black.png"), png);
    }

    // printRequestsReachThePrintDialog() installs a presenter that refers to a list on its own
    // stack. Clearing it here works even when that test returns early at a failed check, and the
    // later tests need a real preview dialog.
    void cleanup() { platform::setPrintPresenter({}); }

    void linkImageAndPageHaveTheirOwnActions()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/catalogue.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        // Names that must not turn up in the page's menu; each is checked below by itself, so a
        // failure says which one it was.
        const QStringList general = {"viewSource", "inspect", "openLinkInNewTab", "openLinkInNewWindow", "savePage"};

        QMenu *menu = rightClick(s, QStringLiteral("#target"));
        QVERIFY(menu);
        QCOMPARE(actionNames(menu), (QStringList{"openLink", "openLinkInBrowser", "copyLinkAddress", "saveLink"}));
        trigger(menu, "copyLinkAddress");
        QCOMPARE(QGuiApplication::clipboard()->text(), _server->url(QStringLiteral("/target.html")).toString());

        testing::OperatingSystemHandler browser;
        // QDesktopServices now calls the handler's openUrl slot for http addresses instead of
        // starting a browser. The registration holds for the whole process, hence the unset call
        // after the check.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
        menu = rightClick(s, QStringLiteral("#target"));
        trigger(menu, "openLinkInBrowser");
        QTRY_COMPARE(browser.opened, QList<QUrl>{_server->url(QStringLiteral("/target.html"))});
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

        // A link that is no web address is never handed to the system from the menu, nor saved;
        // opening it is a click on it, which the routing refuses for a local file.
        menu = rightClick(s, QStringLiteral("#local"));
        QVERIFY(menu);
        QCOMPARE(actionNames(menu), (QStringList{"openLink", "copyLinkAddress"}));
        {
            // The capture starts before the action is triggered, so the refusal cannot be logged
            // unseen. The address check after it shows that the page stayed where it was.
            testing::CapturedLog log;
            trigger(menu, "openLink");
            QTRY_VERIFY(log.text().contains("blocked local file: file:///etc/hostname"));
            QCOMPARE(s.page()->url(), _server->url(QStringLiteral("/catalogue.html")));
        }

        menu = rightClick(s, QStringLiteral("#image"));
        QVERIFY(menu);
        // The image's three actions come first and the page's actions follow, because the image is
        // not inside a link.
        QCOMPARE(actionNames(menu),
                 (QStringList{"copyImage", "saveImage", "copyImageAddress", "back", "forward", "reload", "print",
                              "saveAsPdf", "copyPageAddress", "openPageInBrowser", "siteSettings"}));
        trigger(menu, "copyImageAddress");
        QCOMPARE(QGuiApplication::clipboard()->text(), _server->url(QStringLiteral("/black.png")).toString());

        // The point lies below the last element, on neither a link, an image nor a field.
        menu = rightClick(s, QPoint(600, 500));
        QVERIFY(menu);
        for (const QString &name : general) {
            QVERIFY2(!actionNames(menu).contains(name), qPrintable(name));
        }
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("back"))->isEnabled()); // nothing to go back to
        // The label ends in the single character U+2026; three full stops would not match.
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("print"))->text(), QStringLiteral("Print\u2026"));
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("saveAsPdf"))->text(), QStringLiteral("Save as PDF\u2026"));
        trigger(menu, "copyPageAddress");
        QCOMPARE(QGuiApplication::clipboard()->text(), _server->url(QStringLiteral("/catalogue.html")).toString());
    }

    // The second column lists the expected actions in the fixed order open, browser, copy, save,
    // which is the order in which linkActionsByScheme() joins them.
    void linkActionsByScheme_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("offered");
        QTest::newRow("https") << "https://shop.test/a"
                               << "open browser copy save";
        QTest::newRow("http") << "http://127.0.0.1:8080/a"
                              << "open browser copy save";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "copy";
        // QUrl turns the scheme into lower case when it parses the address, so this row must give
        // the same answer as the one above.
        QTest::newRow("script in capitals") << "JavaScript:alert(1)"
                                            << "copy";
        QTest::newRow("mail") << "mailto:someone@example.com"
                              << "open copy";
        QTest::newRow("another application") << "myapp:orders/17"
                                             << "open copy";
        QTest::newRow("local file") << "file:///etc/hostname"
                                    << "open copy";
        QTest::newRow("page-made content") << "data:text/html,<b>x</b>"
                                           << "open copy";
    }

    void linkActionsByScheme()
    {
        QFETCH(QString, link);
        QFETCH(QString, offered);
        // The rule is tested without a window or a menu. For the mail row, open and copy are on
        // while openInBrowser and save are off, so the joined names are "open copy".
        const platform::LinkMenuActions actions = platform::linkMenuActions(QUrl(link));
        QStringList names;
        for (const auto &[on, name] : {std::pair{actions.open, "open"}, std::pair{actions.openInBrowser, "browser"},
                                       std::pair{actions.copy, "copy"}, std::pair{actions.save, "save"}}) {
            if (on) {
                names.append(QLatin1String(name));
            }
        }
        QCOMPARE(names.join(u' '), offered);
    }

    // A script link in a frame of another origin would run in the site's top page if the menu
    // opened it.
    void scriptLinkInAFrameOfAnotherOriginIsNeverRun()
    {
        // Two servers running at once cannot share one address and port, so the frame's origin
        // differs from the top page's.
        testing::FixtureServer other;
        other.addPage(QStringLiteral("/frame.html"),
                      "<html><body style='margin:0'><a href=\"javascript:top.document.title='ran'\" "
                      "style='display:block;width:200px;height:60px'>run</a></body></html>");
        // The frame is its link's size: a click on the frame is a click on the link.
        _server->addPage(QStringLiteral("/framed.html"),
                         "<html><head><title>Framed</title></head><body style='margin:0'><iframe src='" +
                             other.url(QStringLiteral("/frame.html")).toEncoded() +
                             "' style='border:0;width:200px;height:60px'></iframe></body></html>");
        testing::ScreenWindow s(_server->url(QStringLiteral("/framed.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Framed")));
        QMenu *menu = nullptr;
        // The frame's link is there once the frame has loaded and been drawn.
        for (int attempt = 0; attempt < 20 && !(menu && actionNames(menu).contains(u"copyLinkAddress")); ++attempt) {
            // A click before the frame is ready may bring up a menu without copyLinkAddress; the
            // loop then closes it through rightClick() and asks again, up to 20 times. The
            // selector is looked up in the top page, and the frame's centre is about (100, 30),
            // inside the link.
            menu = rightClick(s, QStringLiteral("iframe"));
        }
        QVERIFY(menu);
        QCOMPARE(actionNames(menu), (QStringList{"copyLinkAddress"}));
        trigger(menu, "copyLinkAddress");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("javascript:top.document.title='ran'"));
        // The script would change the title to "ran", so the old title shows that neither the
        // clicks nor the copying ran it.
        QCOMPARE(s.page()->title(), QStringLiteral("Framed"));
    }

    void backFromTheMenuIsTheHeadersBack()
    {
        const QUrl a = _server->url(QStringLiteral("/catalogue.html"));
        const QUrl b = _server->url(QStringLiteral("/target.html"));
        testing::ScreenWindow s(a);
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        // A real click on the link puts a second entry into the history, without which the back
        // action would be disabled.
        QVERIFY(s.clickElementUntil(QStringLiteral("#target"), [&] { return s.screen->currentTitle() == u"Target"; }));
        // Capturing starts only after the second page is shown, so the text holds what going back
        // prints and nothing of the first two loads.
        testing::CapturedOutput output(stdout);
        QMenu *menu = rightClick(s, QPoint(600, 500));
        QVERIFY(menu);
        trigger(menu, "back");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        // The printed history reads a, b, a: going back adds the first address again at the end
        // instead of removing the second. The whole text is compared, so an extra line fails as
        // well.
        QCOMPARE(QString::fromUtf8(output.text()), u"onLoadStart: " + a.toString() +
                                                       u", 1, 2\nonLoadStart: not in history\n"
                                                       u"history: " +
                                                       a.toString() + u", " + b.toString() + u", " + a.toString() +
                                                       u"\n");
    }

    void misspelledWordIsOfferedItsSpelling()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/catalogue.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#area"), [&] { return focusedId(s) == u"area"; }));
        const std::optional<QRect> area = testing::elementArea(s.view(), QStringLiteral("#area"));
        QVERIFY(area);
        QMenu *menu = nullptr;
        // The engine checks the field's words a moment after it has the focus.
        for (int attempt = 0;
             attempt < 20 && !(menu && menu->findChild<QAction *>(QStringLiteral("spellingSuggestion"))); ++attempt) {
            // Together the waits allow at least five seconds for the spelling check before the
            // test gives up.
            QTest::qWait(250);
            menu = rightClick(s, area->topLeft() + QPoint(30, 18)); // on its one word
        }
        QVERIFY(menu);
        // All suggestions have the same object name and findChild() would return just one of them,
        // so they are gathered from the menu's actions.
        QList<QAction *> suggestions;
        for (QAction *action : menu->actions()) {
            if (action->objectName() == u"spellingSuggestion") {
                suggestions.append(action);
            }
        }
        QVERIFY2(!suggestions.isEmpty(), qPrintable(actionNames(menu).join(u' ')));
        QAction *spelling = nullptr;
        // The right word is found by its text, so its place among the suggestions does not matter.
        for (QAction *suggestion : suggestions) {
            if (suggestion->text() == u"spelling") {
                spelling = suggestion;
            }
        }
        QVERIFY(spelling);
        QVERIFY(actionNames(menu).contains(u"paste"));
        // The trigger() helper looks an action up by name and could hit another suggestion, so the
        // chosen action is triggered directly.
        spelling->trigger();
        menu->close();
        QTRY_COMPARE(areaValue(s), QStringLiteral("spelling"));
    }

    void printRequestsReachThePrintDialog()
    {
        QList<QWebEngineView *> asked;
        // The presenter records the view instead of opening a dialog, so the size of the list is
        // the number of requests that got through.
        platform::setPrintPresenter([&](QWebEngineView *view) { asked.append(view); });
        testing::ScreenWindow s(_server->url(QStringLiteral("/catalogue.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        // The page's own request needs the user's action in the page, once for each action.
        testing::CapturedLog log;
        s.page()->runJavaScript(QStringLiteral("window.print()"));
        QTRY_VERIFY(log.text().contains("print without a user action refused"));
        QCOMPARE(asked.size(), 0);
        s.touch();
        // One touch allows one request: of the two calls in the same script, the first raises the
        // count to 1 and the second must leave it there.
        s.page()->runJavaScript(QStringLiteral("window.print(); window.print()"));
        QTRY_COMPARE(asked.size(), 1);
        QTest::qWait(200); // a fixed pause: no second dialog must be asked for meanwhile
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), s.screen->findChild<QWebEngineView *>());
        // Qt matches shortcuts in the active window, so the window has to be active before Ctrl+P
        // is sent.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QTest::keyClick(s.renderer(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(asked.size(), 2);
    }

    // The preview is a window of its own that blocks nothing: the page's window closes as the
    // window manager closes it, and the preview goes with it.
    void printPreviewGoesWithItsWindow()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/catalogue.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        QMenu *menu = rightClick(s, QPoint(600, 500));
        QVERIFY(menu);
        trigger(menu, "print");
        // The pointer becomes null when the dialog is deleted, so the last check accepts a preview
        // that is either gone or merely hidden.
        QPointer<QPrintPreviewDialog> preview;
        QTRY_VERIFY((preview = s.window.findChild<QPrintPreviewDialog *>()) && preview->isVisible());
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QVERIFY(testing::closeAsWindowManager(&s.window));
        QTRY_VERIFY(!s.window.isVisible());
        QTRY_VERIFY(!preview || !preview->isVisible());
    }

    // A page that asks to print in a loop gets one print dialog, not one for each request.
    void aPagePrintingInALoopGetsOneDialog()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/catalogue.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        s.touch();
        // Twenty requests, 50 ms apart, take about a second; the title changes only after the last
        // one, so the count below is taken when every request has been made.
        s.page()->runJavaScript(QStringLiteral("let n = 0; const t = setInterval(() => { window.print(); if (++n === "
                                               "20) { clearInterval(t); document.title = 'done'; } }, 50);"));
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("done"), 10'000);
        QTest::qWait(300); // a fixed pause: no second dialog must open meanwhile
        const QList<QPrintPreviewDialog *> dialogs = s.window.findChildren<QPrintPreviewDialog *>();
        QCOMPARE(dialogs.size(), 1);
        dialogs.first()->reject();
    }

    void pageIsSavedAsAPdfWithItsText()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/catalogue.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Catalogue")));
        QMenu *menu = rightClick(s, QPoint(600, 500));
        QVERIFY(menu);
        trigger(menu, "saveAsPdf");
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.window.findChild<QFileDialog *>(QStringLiteral("savePdfDialog"))) != nullptr);
        // The suggested name is the page's title with the suffix added. The test then picks a name
        // with a small c, so the message "Saved catalogue.pdf" shows that the user's choice was
        // used.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("Catalogue.pdf"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("catalogue.pdf"));
        dialog->selectFile(path);
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept"); // as its Save button does
        QTRY_COMPARE_WITH_TIMEOUT(s.message(), QStringLiteral("Saved catalogue.pdf"), 15'000);
        QProcess text;
        // The dash makes pdftotext write to standard output. Finding the sentence there shows that
        // the PDF holds real text and not a picture of the page.
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(text.waitForFinished(10'000), "pdftotext (poppler-utils) is needed");
        QVERIFY2(text.readAllStandardOutput().contains("Handmade ceramics from small workshops"), "the page's text");
    }

private:
    /// Right-clicks the page until our menu appears (the first click may come before the page
    /// takes input); the menu, or nothing.
    static QMenu *rightClick(const testing::ScreenWindow &s, QPoint position)
    {
        for (QMenu *old : s.screen->findChildren<QMenu *>(QStringLiteral("pageContextMenu"))) {
            old->close();
        }
        // A closed menu deletes itself a turn later; until then it would be found instead of the new one.
        if (!QTest::qWaitFor(
                [&] { return s.screen->findChildren<QMenu *>(QStringLiteral("pageContextMenu")).isEmpty(); })) {
            return nullptr;
        }
        // Ten clicks, each watched for half a second in steps of 50 ms. qWait() keeps the event
        // loop running, which the menu needs in order to appear.
        for (int attempt = 0; attempt < 10; ++attempt) {
            QTest::mouseClick(s.renderer(), Qt::RightButton, {}, position);
            for (int waited = 0; waited < 500; waited += 50) {
                if (QMenu *menu = s.screen->findChild<QMenu *>(QStringLiteral("pageContextMenu"));
                    menu && menu->isVisible()) {
                    return menu;
                }
                QTest::qWait(50);
            }
        }
        return nullptr;
    }

    /// Right-clicks the middle of the element that `selector` finds, as rightClick() does.
    static QMenu *rightClick(const testing::ScreenWindow &s, const QString &selector)
    {
        // The element's position is read only after the page has drawn a frame, so that the click
        // lands where the element is shown.
        testing::waitForAFrameOf(s.page());
        const std::optional<QPoint> centre = testing::elementCentre(s.view(), selector);
        if (!centre) {
            qWarning("No element shown for the selector %s", qPrintable(selector));
            return nullptr;
        }
        return rightClick(s, *centre);
    }

    // A failed check here returns from this helper only: the test is marked as failed, but its
    // next line still runs.
    static void trigger(QMenu *menu, const char *name)
    {
        QAction *action = menu->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
        // Triggering an action from code does not close the menu as a user's click would.
        menu->close();
    }

    static QString focusedId(const testing::ScreenWindow &s)
    {
        return s.evaluate(QStringLiteral("document.activeElement ? document.activeElement.id : ''"));
    }

    // The value property holds the field's current text; the element's text content would still be
    // the original "speling".
    static QString areaValue(const testing::ScreenWindow &s)
    {
        return s.evaluate(QStringLiteral("document.getElementById('area').value"));
    }

    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN(PageMenuTest)
#include "page_menu_test.moc"
