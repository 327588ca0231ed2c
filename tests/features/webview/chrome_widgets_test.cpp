// The chrome as a user meets it: real widgets, real clicks, a page on 127.0.0.1.

#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "platform/plugins/active_implementation.h"
#include "platform/share/share_sheet.h"
#include "platform/ui/draggable_sheet.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/modal_bottom_sheet.h"
#include "platform/ui/page_frame.h"
#include "platform/url_launcher/url_launcher.h"
#include "platform/web_view/web_uri.h"
#include "support/fixture_server.h"
#include "support/paint_counter.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace siteshell;
using testing::PaintCounter;
using testing::ScreenWindow;

namespace {

/// The operating system's edge: records what would be opened or shared, and whether the
/// drawer was still open at that moment.
class RecordingLauncher final : public platform::UrlLauncher {
public:
    // Filled in call order and never cleared by a test, so after two clicks a test waits for size
    // 2 and reads `last()`.
    QList<QUrl> launched;
    // Runs parallel to `launched`: entry i tells whether the drawer was open when URL i was
    // launched.
    QList<bool> drawerOpenAtLaunch;
    // Empty unless a test sets it; launches are then recorded with `false`.
    std::function<bool()> drawerOpen;

    QCoro::Task<bool> launchUrl(QUrl url, platform::LaunchMode) override
    {
        // Calling an empty `std::function` throws, hence the test before the call. The flag goes
        // in ahead of the URL, so a test that has waited for `launched` finds the matching flag
        // already there.
        drawerOpenAtLaunch.append(drawerOpen ? drawerOpen() : false);
        launched.append(url);
        // Reports success to the caller although nothing was opened.
        co_return true;
    }
};

// Keeps the texts handed to the share sheet, in order, and finishes at once without showing
// anything.
class RecordingShareSheet final : public platform::ShareSheet {
public:
    QStringList shared;
    QCoro::Task<> share(QString text) override
    {
        shared.append(text);
        co_return;
    }
};

/// Counts the paint events a widget receives.
const QByteArray kPage = "<html><head><title>%1</title></head><body>%1</body></html>";

} // namespace

class ChromeWidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function, so every test starts with a new server and
    // empty records. Exact counts such as one launch rely on that. The recorders are installed
    // before the test body builds its window.
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        // The copy is needed because `replace` changes the array in place and `kPage` is const.
        // Both placeholders are filled, so the title becomes "Page A" too, and the tests wait for
        // that title to know which page has loaded.
        _server->addPage(QStringLiteral("/a.html"), QByteArray(kPage).replace("%1", "Page A"));
        _server->addPage(QStringLiteral("/b.html"), QByteArray(kPage).replace("%1", "Page B"));
        _launcher = std::make_shared<RecordingLauncher>();
        _share = std::make_shared<RecordingShareSheet>();
        // The fixture keeps its own pointer to the recorder it installs; through it the tests read
        // what the chrome asked for.
        platform::ActiveImplementation<platform::UrlLauncher>::install(_launcher);
        platform::ActiveImplementation<platform::ShareSheet>::install(_share);
    }

    // A configured call entry with spaces in its number, and a long label that ends with an
    // ellipsis in a narrow window.
    void callEntryWithSpacesAndALongLabel()
    {
        const QUrl a = _server->url(QStringLiteral("/a.html"));
        ScreenWindow s(
            "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": ["
            "{\"name\": \"A\", \"is_default\": true, \"link\": \"" +
                a.toString().toUtf8() +
                "\"},"
                "{\"name\": \"Call the customer service team\", \"link_type\": \"call\", \"link\": \"+49 30 1234567\"},"
                "{\"name\": \"Mail\", \"link_type\": \"email\", \"link\": \"team@example.com?subject=Hello World\"}]}}",
            QSize(360, 600));
        auto *bar = s.screen->findChild<AppBottomNavigationBar *>();
        QTRY_VERIFY(bar->isBarShown());
        auto *label =
            s.window.findChild<QWidget *>(QStringLiteral("barDestination1"))->findChild<platform::ElidedLabel *>();
        // `text()` is the shortened label as drawn, ending in the ellipsis character U+2026, while
        // `fullText()` keeps the configured name. The wait allows for the label getting its final
        // width only after layout.
        QTRY_VERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->text().startsWith(u"Call"));
        QCOMPARE(label->fullText(), QStringLiteral("Call the customer service team"));

        s.clickWidget(QStringLiteral("barDestination1"));
        QTRY_COMPARE(_launcher->launched.size(), 1);
        // Compared as text so that the encoding itself is checked: "+49 30 1234567" keeps its plus
        // sign, and each of its two spaces becomes %20.
        QCOMPARE(platform::addressText(_launcher->launched.last()), QStringLiteral("tel:+49%2030%201234567"));
        s.clickWidget(QStringLiteral("barDestination2"));
        QTRY_COMPARE(_launcher->launched.size(), 2);
        // The question mark still separates address from subject; only the space in "Hello World"
        // is encoded.
        QCOMPARE(platform::addressText(_launcher->launched.last()),
                 QStringLiteral("mailto:team@example.com?subject=Hello%20World"));
    }

    void customBarEntryOpensThePageInTheWebView()
    {
        const QUrl a = _server->url(QStringLiteral("/a.html"));
        const QUrl b = _server->url(QStringLiteral("/b.html"));
        ScreenWindow s("{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": ["
                       "{\"name\": \"A\", \"is_default\": true, \"link_type\": \"custom\", \"link\": \"" +
                       a.toString().toUtf8() +
                       "\"},"
                       "{\"name\": \"B\", \"link_type\": \"custom\", \"link\": \"" +
                       b.toString().toUtf8() +
                       "\"},"
                       "{\"name\": \"Share\", \"link_type\": \"share\", \"link\": \"Look at this\"}]}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        auto *bar = s.screen->findChild<AppBottomNavigationBar *>();
        QTRY_VERIFY(bar->isBarShown());
        QCOMPARE(bar->selectedIndex(), 0);

        s.clickWidget(QStringLiteral("barDestination1"));
        // Compared without waiting: the state's URL and the highlight must change within the click
        // itself. Only the title needs a wait, since it follows the page load.
        QCOMPARE(s.bloc->state().url, b);
        QCOMPARE(bar->selectedIndex(), 1);
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page B")));
        // Checked after Page B has arrived, so the link was followed in the web view and not
        // handed to the operating system as well.
        QVERIFY(_launcher->launched.isEmpty());

        s.clickWidget(QStringLiteral("barDestination2"));
        // For a share entry the configured link is the text to share, passed on unchanged.
        QTRY_COMPARE(_share->shared, QStringList{"Look at this"});
    }

    void moreOpensTheSheetAndASecondClickClosesIt()
    {
        QByteArray menu;
        for (int i = 0; i < 6; ++i) {
            // The comma goes before every entry but the first: i = 0 gives {"name": "E1"}, i = 1
            // gives ,{"name": "E2"}.
            menu += QStringLiteral("%1{\"name\": \"E%2\"}").arg(i ? "," : "").arg(i + 1).toUtf8();
        }
        ScreenWindow s("{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [" + menu + "]}}");
        auto *bar = s.screen->findChild<AppBottomNavigationBar *>();
        QTRY_VERIFY(bar->isBarShown());
        // No entry is marked as default here, so the test remembers whatever index the bar chose
        // instead of assuming one.
        const int highlighted = bar->selectedIndex();
        // With six entries, E1 to E4 keep indexes 0 to 3 and "More" takes index 4. E5 and E6 move
        // to the sheet, which is why two tiles are expected below.
        QCOMPARE(bar->menuItems().at(4).name, std::optional(QStringLiteral("More")));
        QVERIFY2(!s.window.findChild<QWidget *>(QStringLiteral("overflowTile")),
                 "the tiles are made when the sheet opens");

        s.clickWidget(QStringLiteral("barDestination4"));
        const double target = bar->openSheetSize();
        // Guards the next wait: a target of 0 would match a sheet that never opened.
        QVERIFY(target > 0);
        QTRY_COMPARE(bar->sheetController()->size(), target);
        QVERIFY(s.window.findChild<QWidget *>(QStringLiteral("draggableSheet"))->isVisible());
        QCOMPARE(s.window.findChildren<QWidget *>(QStringLiteral("overflowTile")).size(), 2);

        s.clickWidget(QStringLiteral("barDestination4"));
        QTRY_COMPARE(bar->sheetController()->size(), 0.0);
        // "More" is not a destination, so opening and closing the sheet leaves the highlight where
        // it was.
        QCOMPARE(bar->selectedIndex(), highlighted);
    }

    void drawerRowClosesTheDrawerBeforeItsAction()
    {
        ScreenWindow s(
            QByteArray(
                "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"") +
            _server->url(QStringLiteral("/a.html")).toString().toUtf8() +
            "\"}]}, \"nav_popup_menus\": {\"enable_popup_menus\": true, \"enable_primary_menu\": true, "
            "\"primary_menu\": [{\"name\": \"Mail\", \"link_type\": \"email\", \"link\": \"a@example.com\", "
            "\"visibility\": \"visible\"}]}}");
        auto *frame = s.screen->findChild<platform::PageFrame *>();
        // Asked at the moment of the launch, because looking at the drawer afterwards would show
        // it closed whichever came first, the closing or the action.
        _launcher->drawerOpen = [frame] { return frame->isEndDrawerOpen(); };
        QTRY_VERIFY(s.screen->hasDrawer());
        s.clickWidget(QStringLiteral("headerMenu"));
        QVERIFY(frame->isEndDrawerOpen());
        // The drawer counts as open as soon as the button is clicked, but its rows are still
        // moving; the row is clicked only once the slide is over.
        QTRY_VERIFY(testing::drawerHasSlidIn(frame));
        s.clickWidget(QStringLiteral("drawerRow"));
        QTRY_COMPARE(_launcher->launched, QList<QUrl>{QUrl(QStringLiteral("mailto:a@example.com"))});
        // The single `false` proves two things: one launch took place, and the drawer was no
        // longer open by then.
        QCOMPARE(_launcher->drawerOpenAtLaunch, QList<bool>{false});
    }

    void copyPutsTheAddressOnTheClipboardAndSaysSoOnce()
    {
        const QUrl a = _server->url(QStringLiteral("/a.html"));
        ScreenWindow s(
            QByteArray(
                "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"") +
            a.toString().toUtf8() + "\"}]}, \"design\": {\"show_app_header\": true, \"show_kebab_menu\": true}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("headerKebab")) != nullptr);
        s.clickWidget(QStringLiteral("headerKebab"));
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("Copy")) != nullptr);
        QTRY_VERIFY(testing::animationsOver(s.window.findChild<platform::ModalBottomSheet *>())); // the sheet has risen
        s.clickWidget(QStringLiteral("Copy"));
        // No wait here: the address must be on the clipboard by the time the click returns.
        QCOMPARE(QGuiApplication::clipboard()->text(), a.toString());
        const QList<platform::MessageBar *> messages = s.window.findChildren<platform::MessageBar *>();
        // A second message bar for the same click would fail here, even with the same text.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first()->text(), QStringLiteral("URL copied to clipboard"));
        // The sheet must be gone from the window's children, not merely hidden.
        QTRY_VERIFY(s.window.findChild<platform::ModalBottomSheet *>() == nullptr); // the sheet closed
    }

    // Every repaint of the window composes it anew with the page, so a page event repaints only
    // the parts of the chrome that show something new.
    void aNewTitleRepaintsTheHeaderTitleAlone()
    {
        ScreenWindow s(
            QByteArray(
                "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"") +
            _server->url(QStringLiteral("/a.html")).toString().toUtf8() +
            "\"}]}, \"design\": {\"show_app_header\": true, \"show_website_title\": true}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        // The first paints are over once the window is shown and the page has drawn in it.
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.waitForAFrameOfThePage();
        // Attached only now, since paints from showing the window and loading the page would
        // otherwise be counted against the bar.
        PaintCounter bar(s.window.findChild<QWidget *>(QStringLiteral("bottomBar")));
        PaintCounter header(s.window.findChild<QWidget *>(QStringLiteral("headerTitle")));
        // Changes the title from inside the page, without a navigation, so the title is the only
        // news for the chrome.
        s.page()->runJavaScript(QStringLiteral("document.title = 'Page A, read'"));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A, read")));
        // Waiting for the header's paint first shows that the change has reached the screen; a
        // count of 0 for the bar would mean little before that.
        QTRY_VERIFY(header.paints > 0);
        QTest::qWait(100); // a fixed pause: the bar must not be repainted meanwhile
        // A retrying comparison would pass at once on 0, so the pause above gives an unwanted
        // paint time to happen.
        QCOMPARE(bar.paints, 0);
    }

    void barSetsItselfUpAgainOnlyForANewEntryList()
    {
        QList<MenuItem> items(3);
        // The default sits at index 1 and the click below goes to index 2, so the highlight tells
        // whether the bar was set up again (1) or left alone (2).
        items[1].is_default = true;
        auto list = std::make_shared<const QList<MenuItem>>(items);
        auto config = std::make_shared<PNavBottomBar>();
        config->menu = list;
        AppBottomNavigationBar bar(new QWidget);
        bar.setNavBottomBar(config);
        QCOMPARE(bar.selectedIndex(), 1);
        // No link: only the highlight moves.
        QTest::mouseClick(bar.findChild<QWidget *>(QStringLiteral("barDestination2")), Qt::LeftButton);
        QCOMPARE(bar.selectedIndex(), 2);

        auto recoloured = std::make_shared<PNavBottomBar>(*config);
        recoloured->text_color = QColor(Qt::red);
        bar.setNavBottomBar(recoloured); // the same list object: nothing is redone
        // Still the clicked entry: setting up again would have moved the highlight back to the
        // default, 1.
        QCOMPARE(bar.selectedIndex(), 2);

        auto replaced = std::make_shared<PNavBottomBar>(*config);
        // The bar goes by the identity of the list, not its contents, so equal entries in a new
        // list count as a new configuration and the user's selection is dropped.
        replaced->menu = std::make_shared<const QList<MenuItem>>(items); // equal contents, another list
        bar.setNavBottomBar(replaced);
        QCOMPARE(bar.selectedIndex(), 1);
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
    // Replaced in `init()` and shared with the installed implementation, so what a test reads here
    // is what the chrome called.
    std::shared_ptr<RecordingLauncher> _launcher;
    std::shared_ptr<RecordingShareSheet> _share;
};

SITESHELL_TEST_MAIN(ChromeWidgetsTest)
#include "chrome_widgets_test.moc"
