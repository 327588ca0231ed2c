// A desktop that prefers dark where Qt does not know the scheme (its generic theme): the program
// reads the portal as it starts, and the first page sees dark from its first document. Each
// engine start is one per process, hence a test of its own.

#include "platform/web_view/color_scheme.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_view.h"
#include "support/fixture_server.h"
#include "support/private_session_bus.h"
#include "support/settings_portal.h"

#include <QStyleHints>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace siteshell::platform;
using siteshell::testing::FixtureServer;

class ColorSchemeStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFirstPageSeesTheDesktopsDarkScheme()
    {
        siteshell::testing::SettingsPortal portal(1);
        QVERIFY2(portal.isReady(), "the stand-in portal did not start");
        QCOMPARE(QGuiApplication::styleHints()->colorScheme(), Qt::ColorScheme::Unknown);
        const QByteArray flagsBefore = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");

        // As the program does once its application object exists; the engine starts later.
        startReadingDesktopColorScheme();
        FixtureServer server;
        server.addPage(QStringLiteral("/scheme.html"),
                       "<!doctype html><script>fetch(matchMedia('(prefers-color-scheme: dark)').matches"
                       "?'/seen/dark':'/seen/light')</script>");
        QWebEngineView view;
        auto *page = new QWebEnginePage(persistentProfile(), &view);
        view.setPage(page);
        view.show();
        page->load(server.url(QStringLiteral("/scheme.html")));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains(QStringLiteral("/seen/dark")), 20'000);
        QVERIFY(!server.requests().contains(QStringLiteral("/seen/light")));
        QVERIFY(portal.said().contains("ReadAll\n"));
        // The switch was the engine's alone: what this program starts inherits the environment as it was.
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), flagsBefore);
    }
};

// Qt's generic theme, which knows no scheme, whatever desktop runs the test.
SITESHELL_TEST_MAIN_AFTER(ColorSchemeStartTest,
                          (siteshell::testing::startTestSessionBus(), qputenv("QT_QPA_PLATFORMTHEME", "generic")))
#include "color_scheme_start_test.moc"
