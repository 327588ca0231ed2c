// The site settings with the real engine: an answer given to a page is listed and can be reset
// (the page is asked again), clearing a site's data signs the user out of it, the zoom and the
// pop-ups reset, and the page's menu asks for the settings of its site.

#include "app/site_settings_composition.h"
#include "features/site_settings/presentation/site_settings_window.h"
#include "features/webview/domain/page_requests.h"
#include "platform/permissions/runtime_permissions.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/page_zoom.h"
#include "platform/web_view/site_data.h"
#include "platform/web_window/web_window.h"
#include "support/fixture_server.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace siteshell;
using testing::ScreenWindow;

namespace {

const QByteArray kAskingPage =
    "<html><head><title>ready</title><script>"
    "function notify(){Notification.requestPermission().then(function(p){document.title='notify:'+p})}"
    "</script></head><body>asks</body></html>";

/// Shows whether the cookie of the sign-in is there, and what the page stored.
const QByteArray kAccountPage = "<html><head><script>"
                                "document.title=(document.cookie.indexOf('session=')>=0?'signed in':'signed out')+"
                                "' '+(localStorage.getItem('k')||'none');"
                                "</script></head><body>account</body></html>";

class GrantingRuntime final : public platform::RuntimePermissions {
public:
    QCoro::Task<platform::PermissionStatus> request(platform::RuntimePermission) override
    {
        co_return platform::PermissionStatus::granted;
    }
};

QString originOf(const QUrl &url)
{
    return platform::originOfAddress(url);
}

std::shared_ptr<platform::SharedPreferences> preferences()
{
    return testing::await(platform::SharedPreferences::getInstance());
}

/// The settings' section of `origin`, or nothing.
QWidget *sectionOf(const SiteSettingsWindow &settings, const QString &origin)
{
    for (QWidget *section : settings.findChildren<QWidget *>(QStringLiteral("originSection"))) {
        if (section->isVisible() && section->property("origin").toString() == origin) {
            return section;
        }
    }
    return nullptr;
}

/// The "Reset" button of `setting` in the section of `origin`, or nothing.
QPushButton *resetButton(const SiteSettingsWindow &settings, const QString &origin, const QString &setting)
{
    QWidget *section = sectionOf(settings, origin);
    if (!section) {
        return nullptr;
    }
    for (QPushButton *button : section->findChildren<QPushButton *>(QStringLiteral("resetSetting"))) {
        if (button->property("setting").toString() == setting) {
            return button;
        }
    }
    return nullptr;
}

/// Shows the settings for `origin` and waits until they are read.
void showSettings(SiteSettingsWindow &settings, const QString &origin)
{
    QSignalSpy refreshed(&settings, &SiteSettingsWindow::refreshed);
    settings.showFor(origin);
    QTRY_VERIFY(!refreshed.isEmpty());
}

void click(QWidget *widget)
{
    QVERIFY(widget != nullptr);
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void saveScreenshot(QWidget &widget, const QString &name)
{
    // Kept where SITESHELL_SCREENSHOTS says, for a person to look at; else in the temporary folder.
    const QString folder = qEnvironmentVariable("SITESHELL_SCREENSHOTS", QDir::tempPath());
    const QString path = QDir(folder).filePath(name);
    QVERIFY(widget.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

/// The page menu of `owner` after a right-click in `renderer`, the page's drawing; nothing when
/// it did not come (a page that has not drawn yet ignores the click, so it is tried again).
QMenu *rightClick(QWidget *owner, QWidget *renderer)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        QTest::qWait(100);
        QTest::mouseClick(renderer, Qt::RightButton, {}, QPoint(30, 30));
        QMenu *menu = nullptr;
        if (QTest::qWaitFor(
                [&] {
                    menu = owner->findChild<QMenu *>(QStringLiteral("pageContextMenu"));
                    return menu && menu->isVisible();
                },
                500)) {
            return menu;
        }
    }
    return nullptr;
}

} // namespace

class SiteSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        platform::RuntimePermissions::install(std::make_shared<GrantingRuntime>());
        _site = std::make_unique<testing::FixtureServer>();
        _site->addPage(QStringLiteral("/p.html"), kAskingPage);
        _other = std::make_unique<testing::FixtureServer>();
        _other->addPage(QStringLiteral("/p.html"), kAskingPage);
    }

    // What one test stored is not another's: the store outlives a test in this process.
    void cleanup()
    {
        const std::shared_ptr<platform::SharedPreferences> stored = preferences();
        for (const QString &key : stored->keys()) {
            testing::await(stored->remove(key));
        }
        for (const QString &origin : platform::InterceptingPage::popupsAllowedOrigins()) {
            platform::InterceptingPage::forgetPopupsFrom(origin);
        }
    }

    // The user allows a page of another origin to show notifications: the settings list it for
    // that origin; "Reset" forgets it in the preferences and in the engine, and the page's next
    // request is asked again.
    void anAnswerIsListedAndResetAsksAgain()
    {
        ScreenWindow s(_site->url(QStringLiteral("/p.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        const QUrl other = _other->url(QStringLiteral("/p.html"));
        const QString origin = originOf(other);
        s.page()->load(other);
        QTRY_COMPARE(s.evaluate(QStringLiteral("location.host + ' ' + typeof notify")),
                     other.authority() + u" function");

        s.page()->runJavaScript(QStringLiteral("notify()"));
        QTRY_COMPARE(testing::openQuestions(s.window).size(), 1);
        s.clickWidget(QStringLiteral("permissionAllow"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("notify:granted"));
        const QString key = permissionPreferenceKey(other, QStringLiteral("notifications"));
        QTRY_COMPARE(preferences()->getBool(key), std::optional(true));

        SiteSettingsWindow settings(makeSiteSettingsRepository(), nullptr);
        showSettings(settings, origin);
        QPushButton *reset = resetButton(settings, origin, QStringLiteral("notifications"));
        QVERIFY(reset != nullptr);
        QCOMPARE(reset->accessibleName(), u"Reset Notifications (Allowed) for " + origin);
        // The page's origin is the first section.
        QCOMPARE(settings.findChildren<QWidget *>(QStringLiteral("originSection")).value(0)->property("origin"),
                 QVariant(origin));
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        saveScreenshot(settings, QStringLiteral("siteshell-site-settings.png"));

        QSignalSpy refreshed(&settings, &SiteSettingsWindow::refreshed);
        click(reset);
        QTRY_VERIFY(!refreshed.isEmpty());
        QCOMPARE(preferences()->getBool(key), std::nullopt);
        QCOMPARE(preferences()->keys().contains(key), false);
        QVERIFY(resetButton(settings, origin, QStringLiteral("notifications")) == nullptr);
        QVERIFY(sectionOf(settings, origin)->findChild<QLabel *>(QStringLiteral("nothingYet")) != nullptr);
        for (const platform::EnginePermissionAnswer &answer : platform::enginePermissionAnswers()) {
            QVERIFY2(answer.origin != origin, qPrintable(answer.feature));
        }

        // Asked again: the question is back, and this answer is listed in its turn.
        s.page()->runJavaScript(QStringLiteral("document.title='again';notify()"));
        QTRY_COMPARE(testing::openQuestions(s.window).size(), 1);
        s.clickWidget(QStringLiteral("permissionBlock"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("notify:denied"));
        showSettings(settings, origin);
        QVERIFY(resetButton(settings, origin, QStringLiteral("notifications")) != nullptr);
        QCOMPARE(resetButton(settings, origin, QStringLiteral("notifications"))->accessibleName(),
                 u"Reset Notifications (Blocked) for " + origin);
    }

    // "Clear this site's data", once confirmed, removes the cookies of the sign-in (a script's
    // and one that scripts cannot read) and what the site stored; its page reloads signed out.
    // Another origin's storage stays.
    void clearingTheDataOfASiteSignsOut()
    {
        _site->addPageWithHeaders(QStringLiteral("/login.html"), "<html><head><title>logged</title></head></html>",
                                  "Set-Cookie: session=abc; Path=/\r\nSet-Cookie: secret=1; Path=/; HttpOnly\r\n");
        _site->addPage(QStringLiteral("/account.html"), kAccountPage);
        _other->addPage(QStringLiteral("/account.html"), kAccountPage);
        ScreenWindow s(_site->url(QStringLiteral("/login.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("logged"));

        // The other origin keeps something of its own.
        s.page()->load(_other->url(QStringLiteral("/account.html")));
        QTRY_COMPARE(s.evaluate(QStringLiteral("location.href")),
                     _other->url(QStringLiteral("/account.html")).toString());
        s.page()->runJavaScript(QStringLiteral("localStorage.setItem('k','kept')"));
        QTRY_COMPARE(s.evaluate(QStringLiteral("localStorage.getItem('k')")), QStringLiteral("kept"));

        const QUrl account = _site->url(QStringLiteral("/account.html"));
        s.page()->load(account);
        // Both pages say "signed in none" at first: the address tells them apart.
        const auto shown = [&s] { return s.evaluate(QStringLiteral("location.href + ' ' + document.title")); };
        QTRY_COMPARE(shown(), account.toString() + u" signed in none");
        s.page()->runJavaScript(QStringLiteral("localStorage.setItem('k','v')"));
        QTRY_COMPARE(s.evaluate(QStringLiteral("localStorage.getItem('k')")), QStringLiteral("v"));
        s.page()->load(account);
        QTRY_COMPARE(shown(), account.toString() + u" signed in v");
        QVERIFY(_site->rawRequests().constLast().contains("secret=1"));

        const QString origin = originOf(account);
        SiteSettingsWindow settings(makeSiteSettingsRepository(), nullptr);
        showSettings(settings, origin);
        QWidget *section = sectionOf(settings, origin);
        QVERIFY(section != nullptr);

        // Cancelled, nothing happens.
        click(section->findChild<QPushButton *>(QStringLiteral("clearSiteData")));
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = settings.findChild<QMessageBox *>(QStringLiteral("clearSiteDataQuestion"))) &&
                    question->isVisible());
        QCOMPARE(question->text(), u"Clear the data of " + origin + u'?');
        QVERIFY2(question->informativeText().contains(u"signs you out"), qPrintable(question->informativeText()));
        saveScreenshot(*question, QStringLiteral("siteshell-clear-site-data.png"));
        click(question->findChild<QPushButton *>(QStringLiteral("cancelClearSiteData")));
        QTRY_VERIFY(settings.findChild<QMessageBox *>(QStringLiteral("clearSiteDataQuestion")) == nullptr);
        const qsizetype requestsBefore = _site->requests().size();

        click(section->findChild<QPushButton *>(QStringLiteral("clearSiteData")));
        QTRY_VERIFY((question = settings.findChild<QMessageBox *>(QStringLiteral("clearSiteDataQuestion"))) &&
                    question->isVisible());
        click(question->findChild<QPushButton *>(QStringLiteral("confirmClearSiteData")));
        // The page reloads by itself, signed out and with nothing stored.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), account.toString() + u" signed out none", 20'000);
        QVERIFY(_site->requests().size() > requestsBefore);
        QVERIFY2(!_site->rawRequests().constLast().contains("Cookie:"), _site->rawRequests().constLast().constData());
        auto *status = settings.findChild<QLabel *>(QStringLiteral("siteSettingsStatus"));
        QTRY_VERIFY2(status->text().startsWith(u"Cleared for " + origin + u": 2 cookies, its stored data, the cache"),
                     qPrintable(status->text()));

        s.page()->load(_other->url(QStringLiteral("/account.html")));
        QTRY_COMPARE(shown(), _other->url(QStringLiteral("/account.html")).toString() + u" signed out kept");
    }

    // The zoom and the pop-ups reset, nothing stored shows as such, every control is named and
    // reached with Tab, and Escape closes the window.
    void zoomPopupsAndTheKeyboard()
    {
        ScreenWindow s(_site->url(QStringLiteral("/p.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        const QString origin = originOf(_site->url({}));
        testing::await(preferences()->setDouble(platform::kPageZoomPreference, 1.5));
        s.page()->setZoomFactor(1.5);

        SiteSettingsWindow settings(makeSiteSettingsRepository(), nullptr);
        showSettings(settings, origin);
        QCOMPARE(settings.findChild<QLabel *>(QStringLiteral("zoomLabel"))->text(),
                 QStringLiteral("Zoom of the pages: 150\u00A0%"));
        QVERIFY(sectionOf(settings, origin)->findChild<QLabel *>(QStringLiteral("nothingYet"))->isVisible());
        saveScreenshot(settings, QStringLiteral("siteshell-site-settings-empty.png"));
        click(settings.findChild<QPushButton *>(QStringLiteral("resetZoom")));
        QTRY_COMPARE(s.page()->zoomFactor(), 1.0);
        QTRY_COMPARE(preferences()->getDouble(platform::kPageZoomPreference), std::optional(1.0));
        QTRY_VERIFY(!settings.findChild<QPushButton *>(QStringLiteral("resetZoom"))->isEnabled());

        platform::InterceptingPage::allowPopupsFrom(_site->url(QStringLiteral("/p.html")));
        showSettings(settings, origin);
        QPushButton *popups = resetButton(settings, origin, QString());
        QVERIFY(popups != nullptr);
        QCOMPARE(popups->accessibleName(), u"Reset Pop-ups (Allowed) for " + origin);

        // Every control is named, and Tab reaches each of them in turn.
        QVERIFY(QTest::qWaitForWindowActive(&settings));
        QStringList named;
        for (QPushButton *button : settings.findChildren<QPushButton *>()) {
            if (button->isVisible()) {
                QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
                if (button->isEnabled()) {
                    named.append(button->accessibleName());
                }
            }
        }
        QStringList reached;
        for (int presses = 0; presses < 2 * named.size() && reached.size() < named.size(); ++presses) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &settings, Qt::Key_Tab);
            const QWidget *focused = QApplication::focusWidget();
            if (focused && !reached.contains(focused->accessibleName()) && named.contains(focused->accessibleName())) {
                reached.append(focused->accessibleName());
            }
        }
        std::sort(named.begin(), named.end());
        std::sort(reached.begin(), reached.end());
        QCOMPARE(reached, named);

        QVERIFY(popups->isVisible());
        popups->setFocus();
        QTest::keyClick(popups, Qt::Key_Space);
        QTRY_VERIFY(platform::InterceptingPage::popupsAllowedOrigins().isEmpty());
        QTRY_VERIFY(resetButton(settings, origin, QString()) == nullptr);

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &settings, Qt::Key_Escape);
        QTRY_VERIFY(!settings.isVisible());
    }

    // The page's menu offers the settings of the site it shows.
    void thePagesMenuAsksForTheSettingsOfItsSite()
    {
        const QUrl page = _site->url(QStringLiteral("/p.html"));
        ScreenWindow s(page);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QSignalSpy asked(s.screen, &WebviewWidget::siteSettingsRequested);
        QMenu *menu = rightClick(s.screen, s.renderer());
        QVERIFY(menu != nullptr);
        QAction *action = menu->findChild<QAction *>(QStringLiteral("siteSettings"));
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), QStringLiteral("Site settings\u2026"));
        action->trigger();
        menu->close();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toUrl(), page);
    }

    // The program's other windows offer them too, for the page that each shows.
    void anotherWindowsMenuAsksForTheSettingsOfItsSite()
    {
        ScreenWindow s(_site->url(QStringLiteral("/p.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QList<QUrl> asked;
        platform::WebWindow::setSiteSettingsOpener([&asked](const QUrl &page) { asked.append(page); });
        const auto forgetOpener = qScopeGuard([] { platform::WebWindow::setSiteSettingsOpener({}); });
        const QUrl page = _other->url(QStringLiteral("/p.html"));
        platform::WebWindow *window = platform::WebWindow::open(page);
        QVERIFY(window != nullptr);
        const auto closeWindow = qScopeGuard([window = QPointer(window)] { delete window.data(); });
        QTRY_VERIFY(window->isVisible());
        QTRY_COMPARE(window->view()->page()->title(), QStringLiteral("ready"));
        QMenu *menu = rightClick(window, window->view()->focusProxy());
        QVERIFY(menu != nullptr);
        QAction *action = menu->findChild<QAction *>(QStringLiteral("siteSettings"));
        QVERIFY(action != nullptr);
        action->trigger();
        menu->close();
        QCOMPARE(asked, QList<QUrl>{page});
    }

private:
    std::unique_ptr<testing::FixtureServer> _site;
    std::unique_ptr<testing::FixtureServer> _other;
};

SITESHELL_TEST_MAIN(SiteSettingsTest)
#include "site_settings_test.moc"
