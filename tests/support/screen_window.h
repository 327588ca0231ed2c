#pragma once
// A window with the screen inside its three state-holder scopes, built by the root's own
// composition, over a configuration document of the test's own.

#include "app/main_app.h"
#include "build_settings.h"
#include "features/analytics/data/analytics_repository.h"
#include "features/config/data/config_repository.h"
#include "features/permissions/data/permissions_service.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/webview_widget.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/registry/service_registry.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/page_frame.h"
#include "platform/ui/theme.h"
#include "support/await.h"
#include "support/page_input.h"
#include "support/page_value.h"
#include "support/preference_store.h"

#include <QAbstractAnimation>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>

namespace siteshell::testing {

/// The configuration with a bottom bar whose one default entry starts the screen at `start`.
inline QByteArray startingAt(const QUrl &start)
{
    return "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": "
           "[{\"is_default\": true, \"link\": \"" +
           start.toString().toUtf8() + "\"}]}}";
}

/// Whether `object` is there and the animations that it owns itself (a drawer's slide, a sheet's
/// rise) are over.
inline bool animationsOver(const QObject *object)
{
    if (object == nullptr) {
        return false;
    }
    const QList<QAbstractAnimation *> animations =
        object->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly);
    return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
        return animation->state() == QAbstractAnimation::Running;
    });
}

/// Whether the drawer of `frame` is open and has come to rest at its place along the end edge.
inline bool drawerHasSlidIn(const platform::PageFrame *frame)
{
    const QWidget *drawer = frame->endDrawer();
    return frame->isEndDrawerOpen() && drawer != nullptr && drawer->isVisible() && animationsOver(frame) &&
           drawer->geometry().right() == frame->width() - 1;
}

class ScreenWindow {
public:
    explicit ScreenWindow(const QUrl &start) : ScreenWindow(startingAt(start)) {}

    /// With `showNow` false the window is built but not shown, as the program's window before
    /// its first frame.
    explicit ScreenWindow(const QByteArray &document, QSize size = QSize(800, 600), bool showNow = true)
    {
        auto config = std::make_shared<ConfigRepository>(document);
        bloc = std::make_shared<WebviewBloc>(config, std::make_shared<StubAnalyticsRepository>());
        QTRY_VERIFY(bloc->state().url.has_value()); // as at start-up: the address is there before the screen

        preferences = await(
            platform::SharedPreferences::load(preferenceStoreAt(settings.filePath(QStringLiteral("preferences.ini")))));
        consent =
            std::make_shared<PrivacyPolicyCubitCubit>(std::make_shared<PrivacyPolicyRepository>(preferences), config);
        // The holders as the program's registry hands them out: a new header holder at every
        // lookup, the one page-address holder and the one consent holder.
        registry.registerFactory<WebviewHeaderBloc>([config] { return std::make_shared<WebviewHeaderBloc>(config); });
        registry.registerSingleton<WebviewBloc>([this] { return bloc; });
        registry.registerSingleton<PrivacyPolicyCubitCubit>([this] { return consent; });

        platform::useLightTheme(&window); // as the program's window
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(MainApp::composeScreen(&registry, [this](QWidget *scope) -> QWidget * {
            screen = new WebviewWidget(std::make_shared<PermissionsService>(), scope);
            return screen;
        }));
        window.resize(size);
        if (showNow) {
            window.show();
        }
        // As in the program, the page starts loading before anyone can act on the window.
        QTRY_VERIFY(!page()->requestedUrl().isEmpty());
    }

    QWebEnginePage *page() const { return view()->page(); }

    QWebEngineView *view() const { return screen->findChild<QWebEngineView *>(); }

    /// The widget of the web view that takes the user's mouse and keys for the page.
    QWidget *renderer() const { return view()->focusProxy(); }

    void click(const QString &id) const
    {
        page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }

    /// A real click, with the user activation that the engine wants before it keeps a page in
    /// the back history or launches an outside application. It waits for a frame of the page
    /// first: the engine drops input that comes before the page has been drawn.
    void clickAt(QPoint position) const
    {
        waitForAFrameOfThePage();
        QTest::mouseClick(renderer(), Qt::LeftButton, {}, position);
    }

    /// A real click on the element of the page that `selector` finds (see testing::clickElement).
    bool clickElement(const QString &selector) const { return testing::clickElement(view(), selector); }

    /// Real clicks on the element that `selector` finds until `done` holds.
    bool clickElementUntil(const QString &selector, const std::function<bool()> &done) const
    {
        return testing::clickElementUntil(view(), selector, done);
    }

    /// The result of `script` in the page as text, waited for a short while (empty when none came).
    QString evaluate(const QString &script) const { return pageValue(page(), script); }

    /// Waits until the page has drawn a frame, or five seconds at most.
    void waitForAFrameOfThePage() const { waitForAFrameOf(page()); }

    /// A real click on a spot of the page where nothing is: the user's action that a script of
    /// the page may then follow (a download, handing a link on).
    void touch() const { clickAt(QPoint(window.width() - 20, window.height() - 80)); }

    /// The text of the message shown over the window; empty when there is none.
    QString message() const
    {
        auto *bar = window.findChild<platform::MessageBar *>();
        return bar ? bar->text() : QString();
    }

    /// The named widget of the screen, the visible one if there is one: a rebuilt control or an
    /// answered question may linger hidden until it is deleted.
    QWidget *visibleChild(const QString &objectName) const
    {
        const QList<QWidget *> candidates = window.findChildren<QWidget *>(objectName);
        for (QWidget *candidate : candidates) {
            if (candidate->isVisible()) {
                return candidate;
            }
        }
        return candidates.value(0);
    }

    /// Clicks the middle of the named widget of the screen (the visible one).
    void clickWidget(const QString &objectName) const
    {
        QWidget *target = visibleChild(objectName);
        QVERIFY2(target != nullptr, qPrintable(objectName));
        // A question's buttons take presses a moment after they appear.
        QTRY_VERIFY(target->isEnabled());
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }

    QTemporaryDir settings;
    std::shared_ptr<platform::SharedPreferences> preferences;
    std::shared_ptr<PrivacyPolicyCubitCubit> consent;
    std::shared_ptr<WebviewBloc> bloc;
    platform::ServiceRegistry registry{QString::fromUtf8(build_settings::kEnvironment)};
    QWidget window;
    WebviewWidget *screen = nullptr;
};

} // namespace siteshell::testing
