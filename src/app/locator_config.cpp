/*
 * Registers the program's services, repositories and state holders in one pass, each with a small
 * creator that looks up its dependencies in the same registry. Eager singletons run their creators
 * during init(), whereas factories and the lazy configuration repository run theirs at a lookup,
 * so the order of the calls matters mainly for what the eager ones reach. The two asynchronous
 * registrations are awaited in place, before anything that depends on them. Environment sets
 * choose between the analytics implementations and limit one orchestrator to the web.
 */
#include "app/locator_config.h"

#include "core/presentation/build_context_service.h"
#include "features/analytics/data/analytics_repository.h"
#include "features/config/data/config_repository.h"
#include "features/firebase/data/firebase_repository_stub.h"
#include "features/firebase/domain/firebase_usecase.h"
#include "features/javascript_channel/data/js_channel_repository_stub.h"
#include "features/javascript_channel/orchestrator/device_preview_orchestrator.h"
#include "features/javascript_channel/orchestrator/js_channel_orchestrator.h"
#include "features/permissions/data/permissions_service.h"
#include "features/preview/presentation/preview_repository_impl.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/preferences/shared_preferences.h"

#include <memory>

namespace siteshell {
namespace {

class SharedPreferencesExportModule {
public:
    QCoro::Task<std::shared_ptr<platform::SharedPreferences>> sharedPreferences()
    {
        return platform::SharedPreferences::getInstance();
    }
};

// The two sets share no name, so each of the six environments gets one IAnalyticsRepository: on
// "linux" the stub, on "macos" the one over PosthogClient. An environment in neither set gets none
// from init(), although the WebviewBloc creator looks one up.
const platform::Environments kDesktopAndWeb{QStringLiteral("web"), QStringLiteral("windows"), QStringLiteral("linux")};
const platform::Environments kWithAnalyticsClient{QStringLiteral("ios"), QStringLiteral("android"),
                                                  QStringLiteral("macos")};

} // namespace

// Every eager singleton is registered after everything that its construction looks up. The header's
// and the page address's holders keep nothing of the page-to-app channel; they require it, so that
// they cannot be built where it is missing.
QCoro::Task<platform::ServiceRegistry *> init(platform::ServiceRegistry *registry)
{
    using platform::PosthogClient;
    using platform::SharedPreferences;

    // These modules live in the coroutine's frame and are gone once init() completes. A creator
    // may capture them by reference only where it runs before that, as the eager and awaited ones
    // do; a factory's creator runs at later lookups too and so captures the registry pointer
    // instead.
    SharedPreferencesExportModule sharedPreferencesModule;
    FirebaseModule firebaseModule;
    PosthogModule posthogModule;
    RepositoryExportModule repositoryModule;

    co_await registry->registerSingletonAsync<SharedPreferences>(
        [&sharedPreferencesModule] { return sharedPreferencesModule.sharedPreferences(); });
    registry->registerSingleton<IFirebaseRepository>([&firebaseModule] { return firebaseModule.firebaseRepository(); });
    registry->registerSingleton<BuildContextService>([] { return std::make_shared<BuildContextService>(); });
    registry->registerFactory<IPermissionsService>([] { return std::make_shared<PermissionsService>(); });
    registry->registerSingleton<IAnalyticsRepository>([] { return std::make_shared<StubAnalyticsRepository>(); },
                                                      kDesktopAndWeb);
    co_await registry->registerSingletonAsync<PosthogClient>([&posthogModule] { return posthogModule.posthog(); },
                                                             kWithAnalyticsClient);
    // The built-in document, unless the authors' preview has registered its file's.
    if (!registry->isRegistered<IConfigRepository>()) {
        registry->registerLazySingleton<IConfigRepository>([] { return std::make_shared<ConfigRepository>(); });
    }
    registry->registerFactory<PrivacyPolicyRepository>(
        [registry] { return std::make_shared<PrivacyPolicyRepository>(registry->get<SharedPreferences>()); });
    registry->registerFactory<IAnalyticsRepository>(
        [registry] { return std::make_shared<AnalyticsRepository>(registry->get<PosthogClient>()); },
        kWithAnalyticsClient);
    registry->registerFactory<FirebaseUsecase>(
        [registry] { return std::make_shared<FirebaseUsecase>(registry->get<IFirebaseRepository>()); });
    registry->registerFactory<PreviewRepository>(
        [registry] { return std::make_shared<PreviewRepositoryImpl>(registry->get<BuildContextService>()); });
    registry->registerFactory<DevicePreviewOrchestrator>(
        [registry] { return std::make_shared<DevicePreviewOrchestrator>(registry->get<PreviewRepository>()); });
    // Building this at once pulls on a chain of factories: DevicePreviewOrchestrator needs
    // PreviewRepository, which needs BuildContextService. Moving any of those three registrations
    // below this one would leave a lookup unanswered.
    registry->registerSingleton<IJsChannelRepository>([registry, &repositoryModule] {
        return repositoryModule.getJsChannelRepository(registry->get<DevicePreviewOrchestrator>());
    });
    // Reaches SharedPreferences through PrivacyPolicyRepository, so the awaited registration has
    // to come earlier. Its lookup of IConfigRepository also means that the lazy one is built
    // during init().
    registry->registerSingleton<PrivacyPolicyCubitCubit>([registry] {
        auto repository = registry->get<PrivacyPolicyRepository>();
        return std::make_shared<PrivacyPolicyCubitCubit>(std::move(repository), registry->get<IConfigRepository>());
    });
    registry->registerFactory<WebviewHeaderBloc>([registry] {
        registry->require<IJsChannelRepository>();
        return std::make_shared<WebviewHeaderBloc>(registry->get<IConfigRepository>());
    });
    registry->registerSingleton<WebviewBloc>([registry] {
        registry->require<IJsChannelRepository>();
        auto configRepository = registry->get<IConfigRepository>();
        return std::make_shared<WebviewBloc>(std::move(configRepository), registry->get<IAnalyticsRepository>());
    });
    // Registered for "web" only, so code that runs on a desktop environment must not count on
    // finding it, although the channel repository itself is registered everywhere.
    registry->registerSingleton<JsChannelOrchestrator>(
        [registry] {
            return std::make_shared<JsChannelOrchestrator>(registry->get<IJsChannelRepository>(),
                                                           registry->get<IConfigRepository>());
        },
        {QStringLiteral("web")});

    co_return registry;
}

} // namespace siteshell
