/*
 * Sends events through the client under the one name kEventName, or drops them in the stub.
 * PosthogModule prepares the client that the real repository needs.
 */
#include "features/analytics/data/analytics_repository.h"

#include "build_settings.h"

namespace siteshell {

QCoro::Task<> AnalyticsRepository::capture(QVariantMap properties)
{
    co_await _client->capture(QString::fromUtf16(kEventName), std::move(properties));
}

QCoro::Task<> StubAnalyticsRepository::capture(QVariantMap)
{
    // Makes this a coroutine, so callers get a finished task to await.
    co_return;
}

QCoro::Task<std::shared_ptr<platform::PosthogClient>> PosthogModule::posthog()
{
    // The registry keeps the client for the whole run; the process-wide instance outlives it.
    std::shared_ptr<platform::PosthogClient> client(&platform::PosthogClient::shared(),
                                                    [](platform::PosthogClient *) {});
    platform::PosthogConfig config{QString::fromUtf8(build_settings::kPosthogApiKey),
                                   QString::fromUtf8(build_settings::kPosthogHost)};
    // Both awaits come before the return, so the receiver never holds a client that is still being
    // set up.
    co_await client->setup(std::move(config));
    co_await client->registerProperty(QStringLiteral("app"), QString::fromUtf8(build_settings::kAppName));
    co_return client;
}

} // namespace siteshell
