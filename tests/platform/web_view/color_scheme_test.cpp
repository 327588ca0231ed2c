// The desktop's light or dark scheme as the pages see it: the rules for the engine's start, and a
// shown page that follows the desktop while it runs, on the real engine, with the desktop changed
// through a stand-in portal on a session bus of the test's own.

#include "platform/web_view/color_scheme.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_view.h"
#include "support/fixture_server.h"
#include "support/page_value.h"
#include "support/private_session_bus.h"
#include "support/settings_portal.h"

#include <QStyleHints>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace siteshell::platform;
using siteshell::testing::FixtureServer;

// Checks three links of the chain from desktop to page: portalColorScheme() reads the portal's raw
// value, engineFlagsForColorScheme() works out the engine's switches from it, and a loaded page
// reacts to later changes. The first two are checked by tables of inputs and results, without an
// engine page. In the last, the page reports each state by fetching a path under /seen/, so the
// test reads the page's view from the server's request list. The portal is created once before the
// tests, and the live test changes its theme.
Q_DECLARE_METATYPE(Qt::ColorScheme)

namespace {

/// Tells the server what its media query says at load and at each change event.
const QByteArray kSchemePage = "<!doctype html><title>scheme</title><script>"
                               "var q=matchMedia('(prefers-color-scheme: dark)');"
                               "function tell(what){fetch('/seen/'+what+'-'+(q.matches?'dark':'light'));}"
                               "tell('load');q.addEventListener('change',function(){tell('change');});"
                               "</script>";

} // namespace

// Qt Test fills the table for a slot from the slot of the same name ending in _data, then runs the
// test once per row. QFETCH finds a column by its name and type, so both must match addColumn.
class ColorSchemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        _portal = std::make_unique<siteshell::testing::SettingsPortal>(0);
        // A failure here makes Qt Test skip the test functions, so none of them runs against a
        // portal that is not ready.
        QVERIFY2(_portal->isReady(), "the stand-in portal did not start");
    }

    void cleanupTestCase() { _portal.reset(); }

    void portalValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Qt::ColorScheme>("scheme");
        QTest::newRow("1 is dark") << QVariant(1u) << Qt::ColorScheme::Dark;
        QTest::newRow("2 is light") << QVariant(2u) << Qt::ColorScheme::Light;
        QTest::newRow("0 is no preference") << QVariant(0u) << Qt::ColorScheme::Unknown;
        // Numbers outside 0 to 2 count as no preference instead of falling to light or dark.
        QTest::newRow("a value the portal does not define") << QVariant(3u) << Qt::ColorScheme::Unknown;
        QTest::newRow("a signed number as some portals send") << QVariant(1) << Qt::ColorScheme::Dark;
        // QVariant would convert this text, and the true of the next row, to the number 1, which
        // means dark. Both must give Unknown, so the type has to be looked at before the value.
        QTest::newRow("text is not a number") << QVariant(QStringLiteral("1")) << Qt::ColorScheme::Unknown;
        QTest::newRow("a wrong type") << QVariant(true) << Qt::ColorScheme::Unknown;
        QTest::newRow("no value") << QVariant() << Qt::ColorScheme::Unknown;
    }

    void portalValues()
    {
        QFETCH(QVariant, value);
        QFETCH(Qt::ColorScheme, scheme);
        QCOMPARE(portalColorScheme(value), scheme);
    }

    void engineFlags_data()
    {
        const QString dark = QStringLiteral("--blink-settings=preferredColorScheme=0");
        const QString rule = QStringLiteral("--host-resolver-rules=\"MAP * ~NOTFOUND\"");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<Qt::ColorScheme>("qt");
        QTest::addColumn<Qt::ColorScheme>("desktop");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Qt does not know, the desktop is dark")
            << QString() << Qt::ColorScheme::Unknown << Qt::ColorScheme::Dark << dark;
        // The added switch comes after the given ones, parted by one space; with empty flags, as
        // in the row before, there is no leading space.
        QTest::newRow("the switches given are kept")
            << rule << Qt::ColorScheme::Unknown << Qt::ColorScheme::Dark << rule + u' ' + dark;
        // Any scheme Qt knows leaves the flags as they are, even where the desktop says otherwise.
        QTest::newRow("Qt knows light: the engine follows Qt")
            << rule << Qt::ColorScheme::Light << Qt::ColorScheme::Dark << rule;
        QTest::newRow("Qt knows dark") << QString() << Qt::ColorScheme::Dark << Qt::ColorScheme::Dark << QString();
        QTest::newRow("the desktop is light") << rule << Qt::ColorScheme::Unknown << Qt::ColorScheme::Light << rule;
        QTest::newRow("no preference") << rule << Qt::ColorScheme::Unknown << Qt::ColorScheme::Unknown << rule;
        // Chromium keeps only the last of a repeated switch, so adding a second --blink-settings
        // would drop the user's imagesEnabled=false.
        QTest::newRow("the user's renderer settings win")
            << QStringLiteral("--blink-settings=imagesEnabled=false") << Qt::ColorScheme::Unknown
            << Qt::ColorScheme::Dark << QStringLiteral("--blink-settings=imagesEnabled=false");
    }

    void engineFlags()
    {
        QFETCH(QString, flags);
        QFETCH(Qt::ColorScheme, qt);
        QFETCH(Qt::ColorScheme, desktop);
        QFETCH(QString, expected);
        QCOMPARE(engineFlagsForColorScheme(flags, qt, desktop), expected);
    }

    // Qt's GNOME theme follows the theme that the portal announces; the shown page follows Qt.
    void aShownPageFollowsTheDesktop()
    {
        FixtureServer server;
        server.addPage(QStringLiteral("/scheme.html"), kSchemePage);
        QWebEngineView view;
        // The view as parent deletes the page; setPage() alone would not take ownership.
        auto *page = new QWebEnginePage(persistentProfile(), &view);
        view.setPage(page);
        view.resize(400, 300);
        view.show();
        page->load(server.url(QStringLiteral("/scheme.html")));
        // The change must wait for this report: a page still loading could start out dark and
        // never get a change event.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains(QStringLiteral("/seen/load-light")), 20'000);

        QVERIFY(_portal->change("gtk-theme Adwaita-dark"));
        // Checked before the page, so a failure shows whether Qt or the engine missed the change.
        QTRY_COMPARE(QGuiApplication::styleHints()->colorScheme(), Qt::ColorScheme::Dark);
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains(QStringLiteral("/seen/change-dark")), 10'000);
        QCOMPARE(siteshell::testing::pageValue(page, QStringLiteral("String(q.matches)")), QStringLiteral("true"));

        QVERIFY(_portal->change("gtk-theme Adwaita"));
        // Requests add up over the test, and the change- prefix keeps the earlier load-light from
        // passing for this answer.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains(QStringLiteral("/seen/change-light")), 10'000);
        QCOMPARE(siteshell::testing::pageValue(page, QStringLiteral("String(q.matches)")), QStringLiteral("false"));
    }

private:
    std::unique_ptr<siteshell::testing::SettingsPortal> _portal;
};

// Qt's own GNOME theme, which hears the portal's announcements, whatever desktop runs the test.
SITESHELL_TEST_MAIN_AFTER(ColorSchemeTest,
                          (siteshell::testing::startTestSessionBus(), qputenv("QT_QPA_PLATFORMTHEME", "gnome")))
#include "color_scheme_test.moc"
