/*
 * Supplies an analytics client whose calls ignore their arguments and finish at once, and an
 * observer that passes shown routes to it.
 */
#include "platform/analytics/posthog_client.h"

#include "platform/async/detached.h"

namespace siteshell::platform {

PosthogClient &PosthogClient::shared()
{
    static PosthogClient client;
    return client;
}

QCoro::Task<> PosthogClient::setup(PosthogConfig)
{
    co_return;
}
QCoro::Task<> PosthogClient::registerProperty(QString, QVariant)
{
    co_return;
}
QCoro::Task<> PosthogClient::capture(QString, QVariantMap)
{
    co_return;
}
QCoro::Task<> PosthogClient::screen(QString)
{
    co_return;
}

void PosthogScreenObserver::didShowRoute(const QString &routeName)
{
    // Trimming serves only this test: " home " is passed on with its spaces.
    if (routeName.trimmed().isEmpty()) {
        return;
    }
    startDetached(_client.screen(routeName));
}

} // namespace siteshell::platform
