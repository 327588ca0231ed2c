/*
 * Keeps the registry in a function-local static built at the first call; init() fills whichever
 * registry it is handed.
 */
#include "app/locator.h"

#include "app/locator_config.h"
#include "build_settings.h"

namespace siteshell {

platform::ServiceRegistry &locator()
{
    static platform::ServiceRegistry registry(QString::fromUtf8(build_settings::kEnvironment));
    return registry;
}

QCoro::Task<> configureDependencies(platform::ServiceRegistry *registry)
{
    co_await init(registry);
}

} // namespace siteshell
