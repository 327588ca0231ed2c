// Makes screenshots of the screen's chrome in several configurations, against a page served on
// 127.0.0.1, for a person to look at: chrome_screenshots OUTPUT_FOLDER (run under xvfb-run).

#include "features/analytics/data/analytics_repository.h"
#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "features/config/data/config_repository.h"
#include "features/permissions/data/permissions_service.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/webview_widget.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "features/webview_header/presentation/webview_header_widget.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/page_frame.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

using namespace siteshell;

namespace {

// The page behind each picture. Its title element matters too, since the Screen constructor waits
// until a page title is known.
const QByteArray kPage = "<html><head><title>Velmora Shop</title><meta charset='utf-8'></head>"
                         "<body style='font-family:sans-serif;margin:24px'><h1>Velmora</h1>"
                         "<p>Handmade goods from the loopback interface.</p></body></html>";

// Builds a JSON array of count menu entries that cycle through the four link types. Entry 0 is
// "custom", links to base and is the only default one; entry 1 is "email" with the link "x1";
// entry 4 is "custom" again and links to base. A count of 0 gives "[]".
QByteArray menuEntries(int count, const QUrl &base)
{
    QByteArrayList entries;
    const char *types[] = {"custom", "email", "call", "share"};
    for (int i = 0; i < count; ++i) {
        entries.append(
            QStringLiteral("{\"name\": \"Entry %1\", \"link_type\": \"%2\", \"link\": \"%3\", \"is_default\": %4, "
                           "\"visibility\": \"visible\", \"icon\": {\"original_url\": \"%5\"}}")
                .arg(i + 1)
                .arg(QString::fromLatin1(types[i % 4]))
                .arg(i % 4 == 0 ? base.toString() : QStringLiteral("x%1").arg(i))
                .arg(i == 0 ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(base.resolved(QUrl(QStringLiteral("/missing.png"))).toString())
                .toUtf8());
    }
    return "[" + entries.join(", ") + "]";
}

// Assembles a configuration with header, drawer and bottom bar all switched on, in which only the
// title alignment and the number of bottom bar entries vary; the drawer keeps three primary and
// two secondary entries. The values go into the JSON unescaped, so they must hold no quotes or
// backslashes.
QByteArray document(const QString &alignment, int entries, const QUrl &page)
{
    return "{\"design\": {\"show_app_header\": true, \"show_website_title\": true, \"show_website_domain\": true, "
           "\"title_alignment\": \"" +
           alignment.toUtf8() +
           "\", \"show_back_and_forth_arrows\": true, \"show_kebab_menu\": true, "
           "\"background_color\": \"#0D8E6A\", \"border_color\": \"#0A6B50\", \"icon_color\": \"#FFFFFF\", "
           "\"text_color\": \"#FFFFFF\"}, "
           "\"nav_popup_menus\": {\"enable_popup_menus\": true, \"popup_title\": \"Velmora\", \"background_color\": "
           "\"#FAFAFA\", "
           "\"text_color\": \"#1B1B1B\", \"separator_color\": \"#0D8E6A\", \"enable_primary_menu\": true, "
           "\"primary_menu\": " +
           menuEntries(3, page) + ", \"enable_secondary_menu\": true, \"secondary_menu\": " + menuEntries(2, page) +
           "}, "
           "\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"background_color\": \"#FFFFFF\", \"border_color\": "
           "\"#DDDDDD\", "
           "\"text_color\": \"#757575\", \"active_item_text_color\": \"#0D8E6A\", \"menu\": " +
           menuEntries(entries, page) + "}}";
}

// A window that can be photographed once its constructor returns: the constructor runs the event
// loop until the page has loaded and its title is known.
struct Screen {
    explicit Screen(const QByteArray &config) : s(config)
    {
        // Sized before the waits, so that the page settles at the size of the picture.
        s.window.resize(900, 640);
        QTRY_VERIFY(s.screen->isLoaded());
        QTRY_VERIFY(s.screen->currentTitle().has_value());
        // qWait keeps handling events, unlike a plain sleep, so late replies and repaints can
        // still arrive.
        QTest::qWait(800);
    }
    // Renders the window's widgets into a pixmap rather than copying the screen; the file suffix
    // selects the image format.
    void save(const QString &path) { s.window.grab().save(path); }

    testing::ScreenWindow s;
    // Refers to the pointer inside s, so s has to stay declared first: members are initialised in
    // order of declaration.
    WebviewWidget *&screen = s.screen;
};

} // namespace

int main(int argc, char *argv[])
{
    testing::useScratchHome();
    testing::installTestPlatform();
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    // Declared outside the blocks below, so that it outlives each Screen that loads from it.
    testing::FixtureServer server;
    server.addPage(QStringLiteral("/"), kPage);
    const QUrl page = server.url(QStringLiteral("/"));

    for (const QString &alignment : {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}) {
        Screen s(document(alignment, 4, page));
        s.save(folder + u"/header-" + alignment + u".png");
    }
    {
        // One window serves both pictures, with the click between them.
        Screen s(document(QStringLiteral("left"), 8, page));
        s.save(folder + u"/bottom-bar-overflow-closed.png");
        QTest::mouseClick(s.screen->findChild<QWidget *>(QStringLiteral("barDestination4")), Qt::LeftButton);
        QTest::qWait(600);
        s.save(folder + u"/bottom-bar-overflow-open.png");
    }
    {
        Screen s(document(QStringLiteral("center"), 3, page));
        s.screen->findChild<platform::PageFrame *>()->openEndDrawer();
        QTest::qWait(600);
        s.save(folder + u"/drawer-open.png");
        QTest::mouseClick(s.screen->findChild<QWidget *>(QStringLiteral("headerKebab")), Qt::LeftButton);
        QTest::qWait(600);
        s.save(folder + u"/action-sheet.png");
    }
    for (const int width : {900, 360}) {
        Screen s(
            "{\"privacy_policy_url\": \"" + page.resolved(QUrl(QStringLiteral("/privacy"))).toString().toUtf8() +
            "\", \"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"" +
            page.toString().toUtf8() + "\"}]}}");
        // The constructor has made the window 900 pixels wide, so the narrow case, 360, is set
        // only now and needs its own wait for the new layout.
        s.s.window.resize(width, 640);
        QTest::qWait(400);
        s.save(folder + u"/consent-banner-" + QString::number(width) + u".png");
    }
    return 0;
}
