// The consent banner on the screen, with the real engine and a policy page on 127.0.0.1.

#include "features/privacy_policy_screen/presentation/privacy_consent_banner.h"
#include "platform/web_window/web_window.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>

using namespace siteshell;

// Runs the banner inside a full ScreenWindow. A test waits for the consent state, the banner or
// the page title with QTRY macros, because these arrive in later turns of the event loop.
class ConsentBannerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function, so each one starts with a new server and no
    // pages left from the one before.
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/"), "<html><head><title>Shop</title></head><body>shop</body></html>");
        _server->addPage(QStringLiteral("/privacy"),
                         "<html><head><title>Privacy</title></head><body>policy</body></html>");
    }

    void builtInDocumentNeverShowsTheBanner()
    {
        testing::ScreenWindow s(testing::startingAt(_server->url(QStringLiteral("/"))));
        // The wait comes first because a banner is also hidden while the check is still undecided;
        // only after the accepted state does its absence mean anything.
        QTRY_VERIFY(std::holds_alternative<PrivacyPolicyCubitAccepted>(s.consent->state()));
        QVERIFY(!s.window.findChild<PrivacyConsentBanner *>()->isVisible());
    }

    void bannerShowsUntilTheAnswerIsStored()
    {
        testing::ScreenWindow s(document());
        auto *banner = s.window.findChild<PrivacyConsentBanner *>();
        QTRY_VERIFY(banner->isVisible());
        // A box of at most 700 pixels at the bottom of the web view area, 12 from its edges.
        QWidget *area = banner->parentWidget();
        QVERIFY(banner->width() <= PrivacyConsentBanner::kMaxWidth);
        QVERIFY(banner->width() < area->width());
        // QRect::bottom() is y + height - 1, hence the extra 1. In an area 600 high with a margin
        // of 12 the bottom row is 587, which leaves rows 588 to 599 free.
        QCOMPARE(banner->geometry().bottom(), area->height() - 1 - PrivacyConsentBanner::kMargin);
        QCOMPARE(banner->geometry().center().x(), area->rect().center().x());

        s.clickWidget(QStringLiteral("privacyConsentAccept"));
        QVERIFY(banner->isVisible()); // the write completes in a later turn
        QTRY_VERIFY(!banner->isVisible());
        QCOMPARE(s.preferences->getBool(QStringLiteral("privacyPolicyAccepted")), std::optional(true));
        // A separate settings object reads the same file, so an answer kept only in the
        // preferences object would not pass.
        const QSettings stored(s.settings.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("privacyPolicyAccepted")).toString(), QStringLiteral("true"));
    }

    // The box is centred at the bottom from the first frame, whatever size the window first
    // shows with, and follows every later size.
    void boxFollowsTheAreaFromTheFirstShow()
    {
        // The answer is known before the window first shows, as at the program's start.
        testing::ScreenWindow s(document(), QSize(1260, 700), /*showNow=*/false);
        auto *banner = s.window.findChild<PrivacyConsentBanner *>();
        // Waits on the state and not on the banner, since isVisible() is false for any widget
        // inside a window that is still hidden.
        QTRY_VERIFY(std::holds_alternative<PrivacyPolicyCubitNotAccepted>(s.consent->state()));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(banner->isVisible());
        // Reads the area's size again at each call, so one lambda serves all three sizes. With a
        // limit of 700 and a margin of 12, an area 1000 wide gives a width of 700 at x 150, and
        // one 500 wide gives 476 at x 12.
        const auto centredAtTheBottom = [banner] {
            QWidget *area = banner->parentWidget();
            const int width = qMin(PrivacyConsentBanner::kMaxWidth, area->width() - 2 * PrivacyConsentBanner::kMargin);
            return banner->width() == width && banner->x() == (area->width() - width) / 2 &&
                   banner->geometry().bottom() == area->height() - 1 - PrivacyConsentBanner::kMargin;
        };
        // Checked once and without retrying: a box that moved into place only in a later turn
        // would fail here.
        QVERIFY(centredAtTheBottom());
        QCOMPARE(banner->width(), PrivacyConsentBanner::kMaxWidth);

        // Hidden and shown again with another size, as a remembered placement does.
        s.window.hide();
        s.window.setGeometry(40, 40, 1000, 650);
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(centredAtTheBottom());
        s.window.resize(500, 600);
        // A resize may reach the layout in a later turn, so this check retries, unlike the two
        // after show().
        QTRY_VERIFY(centredAtTheBottom());
        // The area is now too narrow for the full width, so the margins decide it and no longer
        // the limit.
        QCOMPARE(banner->width(), banner->parentWidget()->width() - 2 * PrivacyConsentBanner::kMargin);
    }

    void policyLinkOpensTheSeparateWebWindow()
    {
        testing::ScreenWindow s(document());
        auto *banner = s.window.findChild<PrivacyConsentBanner *>();
        QTRY_VERIFY(banner->isVisible());
        // The shop page must have loaded before its address is recorded below, or the later
        // comparison could see the page's own first load as a change.
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Shop")));
        const QUrl screenPage = s.page()->url();
        // Emits the label's signal directly, which spares the test from finding the link's pixels
        // in the laid out text.
        Q_EMIT banner->findChild<QLabel *>(QStringLiteral("privacyConsentMessage"))
            ->linkActivated(QStringLiteral("policy"));
        platform::WebWindow *window = nullptr;
        // The assignment sits inside the condition, so each retry searches again and the pointer
        // is set once a window exists.
        QTRY_VERIFY((window = findWebWindow()) != nullptr);
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Privacy"));
        QCOMPARE(s.page()->url(), screenPage); // never in the screen's own web view
        QVERIFY(banner->isVisible());
        // The search goes over all top-level widgets of the application, so a window left open
        // would be found by a later search too.
        delete window;
    }

private:
    // Built at run time because the addresses come from the running server. Its one menu item is
    // the default and leads to the shop page.
    QByteArray document() const
    {
        return "{\"privacy_policy_url\": \"" + _server->url(QStringLiteral("/privacy")).toString().toUtf8() +
               "\", \"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"" +
               _server->url(QStringLiteral("/")).toString().toUtf8() + "\"}]}}";
    }

    // Returns the first match, or null while there is none, which the caller's retry takes as not
    // yet.
    static platform::WebWindow *findWebWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<platform::WebWindow *>(widget)) {
                return window;
            }
        }
        return nullptr;
    }

    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN(ConsentBannerTest)
#include "consent_banner_test.moc"
