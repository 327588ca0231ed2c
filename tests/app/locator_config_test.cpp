/*
 * Checks what init() puts into a service registry for different environments, and how long the
 * registered objects live. Each test fills a registry of its own, so nothing carries over between
 * them. Lifetimes are tested by looking a service up twice: equal pointers mean one shared
 * instance, different pointers a new object per lookup. Services that an environment must lack are
 * tested by the exception that their lookup throws.
 */
#include "app/locator_config.h"
#include "core/presentation/build_context_service.h"
#include "features/analytics/data/analytics_repository.h"
#include "features/config/data/config_repository.h"
#include "features/firebase/domain/firebase_usecase.h"
#include "features/firebase/domain/i_firebase_repository.h"
#include "features/javascript_channel/domain/i_js_channel_repository.h"
#include "features/javascript_channel/orchestrator/device_preview_orchestrator.h"
#include "features/javascript_channel/orchestrator/js_channel_orchestrator.h"
#include "features/permissions/domain/i_permissions_service.h"
#include "features/preview/domain/preview_repository.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/analytics/posthog_client.h"
#include "platform/preferences/shared_preferences.h"
#include "support/await.h"
#include "support/test_platform.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

using siteshell::platform::ServiceNotRegistered;
using siteshell::platform::ServiceRegistry;

namespace siteshell {

class LocatorConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillingCompletesWithTheSameRegistry()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        // Compares addresses: the task must give back the registry it was handed, not another one.
        QCOMPARE(siteshell::testing::await(init(&registry)), &registry);
    }

    // Despite the name, the rows also include the web, which gets the same stub.
    void desktopEnvironmentsUseTheStubAnalytics_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::newRow("windows") << QStringLiteral("windows");
        QTest::newRow("linux") << QStringLiteral("linux");
        QTest::newRow("web") << QStringLiteral("web");
    }

    void desktopEnvironmentsUseTheStubAnalytics()
    {
        QFETCH(QString, environment);
        ServiceRegistry registry(environment);
        siteshell::testing::await(init(&registry));

        const auto analytics = registry.get<IAnalyticsRepository>();
        // The lookup goes by interface, so only the cast shows which implementation was
        // registered.
        QVERIFY(dynamic_cast<StubAnalyticsRepository *>(analytics.get()) != nullptr);
        QCOMPARE(registry.get<IAnalyticsRepository>(), analytics);
        // The client must be absent altogether, not merely unused by the stub.
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, registry.get<platform::PosthogClient>());
    }

    void mobileAndMacEnvironmentsUseTheAnalyticsClient_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::newRow("ios") << QStringLiteral("ios");
        QTest::newRow("android") << QStringLiteral("android");
        QTest::newRow("macos") << QStringLiteral("macos");
    }

    void mobileAndMacEnvironmentsUseTheAnalyticsClient()
    {
        QFETCH(QString, environment);
        ServiceRegistry registry(environment);
        siteshell::testing::await(init(&registry));

        const auto client = registry.get<platform::PosthogClient>();
        // One client is shared, in contrast to the repositories built on it below.
        QCOMPARE(registry.get<platform::PosthogClient>(), client);
        const auto first = registry.get<IAnalyticsRepository>();
        const auto second = registry.get<IAnalyticsRepository>();
        QVERIFY(first != second); // a factory: a new repository per lookup, all over the one client
        // Goes through both repositories, since the second lookup could be given another client
        // than the first.
        for (const auto &repository : {first, second}) {
            auto *real = dynamic_cast<AnalyticsRepository *>(repository.get());
            QVERIFY(real != nullptr);
            QCOMPARE(real->client(), client);
        }
        // Only completion is checked: the test passes when the call ends without an exception, and
        // nothing looks at what was captured.
        siteshell::testing::await(first->capture({{QStringLiteral("url"), QStringLiteral("https://example.com/")}}));
    }

    void lifetimesOfTheRegisteredServices()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        siteshell::testing::await(init(&registry));

        // Both pointers exist until the comparison is done, so a second object cannot reuse the
        // address of the first, and different addresses do mean two objects.
        QVERIFY(registry.get<FirebaseUsecase>() != registry.get<FirebaseUsecase>());
        QVERIFY(registry.get<IPermissionsService>() != registry.get<IPermissionsService>());
        QVERIFY(registry.get<PreviewRepository>() != registry.get<PreviewRepository>());
        QVERIFY(registry.get<DevicePreviewOrchestrator>() != registry.get<DevicePreviewOrchestrator>());
        // From here on the services are shared: a change to a factory would give each user its own
        // state and fail these comparisons.
        QCOMPARE(registry.get<IJsChannelRepository>(), registry.get<IJsChannelRepository>());
        QCOMPARE(registry.get<IFirebaseRepository>(), registry.get<IFirebaseRepository>());
        QCOMPARE(registry.get<BuildContextService>(), registry.get<BuildContextService>());
        QCOMPARE(registry.get<platform::SharedPreferences>(), registry.get<platform::SharedPreferences>());
    }

    void stateHoldersOfTheScreen()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        testing::await(init(&registry));
        // Two lookups of the header's state holder give independent objects, while the web view's
        // state holder is the same for whoever asks.
        QVERIFY(registry.get<WebviewHeaderBloc>() != registry.get<WebviewHeaderBloc>());
        QCOMPARE(registry.get<WebviewBloc>(), registry.get<WebviewBloc>());
    }

    void configurationSourceIsOneLazyInstance()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        testing::await(init(&registry));
        const auto source = registry.get<IConfigRepository>();
        QVERIFY(dynamic_cast<ConfigRepository *>(source.get()) != nullptr);
        // The earlier pointer is still held, so equality proves that the second lookup made no new
        // object.
        QCOMPARE(registry.get<IConfigRepository>(), source);
    }

    void scriptChannelOrchestratorOnlyOnTheWeb()
    {
        // Two registries live side by side here, which shows that the difference comes from the
        // environment given to each.
        ServiceRegistry windows(QStringLiteral("windows"));
        testing::await(init(&windows));
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, windows.get<JsChannelOrchestrator>());

        ServiceRegistry web(QStringLiteral("web"));
        testing::await(init(&web));
        // Where it is registered, it is a single instance.
        QCOMPARE(web.get<JsChannelOrchestrator>(), web.get<JsChannelOrchestrator>());
    }

    void pushStepCompletesWithoutDoingAnything()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        siteshell::testing::await(init(&registry));
        // It yields to the event loop once: it never completes inside the call.
        bool done = false;
        // The use case is a parameter, so the coroutine's own frame keeps it alive across the
        // await. A capture would live in the lambda object instead.
        auto step = [](std::shared_ptr<FirebaseUsecase> usecase, bool *flag) -> QCoro::Task<> {
            co_await usecase->init();
            *flag = true;
        };
        QCoro::Task<> running = step(registry.get<FirebaseUsecase>(), &done);
        // The task has been running since the call above, so a flag still unset shows that it is
        // suspended inside the use case's init().
        QVERIFY(!done);
        siteshell::testing::await(std::move(running));
        QVERIFY(done);
    }

    void scriptChannelStubRefusesToSetUp()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        siteshell::testing::await(init(&registry));
        // Looking the channel up succeeds, as the test of lifetimes relies on; only setting it up
        // fails. An exception type derived from std::logic_error would pass too.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 siteshell::testing::await(registry.get<IJsChannelRepository>()->setUpChannel()));
    }
};

} // namespace siteshell

// The test class is local to this source file, so its generated meta-object code has to be
// included below.
SITESHELL_TEST_MAIN(siteshell::LocatorConfigTest)
#include "locator_config_test.moc"
