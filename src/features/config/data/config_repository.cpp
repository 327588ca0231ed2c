#include "features/config/data/config_repository.h"

#include "platform/async/later_turn.h"

namespace siteshell {

ConfigRepository::ConfigRepository() : ConfigRepository(builtInConfigDocument().toByteArray()) {}

ConfigRepository::ConfigRepository(QByteArray document) : _document(std::move(document)) {}

QCoro::Task<std::shared_ptr<const Config>> ConfigRepository::getConfig()
{
    // Not a coroutine itself: the first call decodes synchronously, so its errors reach the caller
    // from the call, and the cache is filled before any second call can look at it.
    if (!_cached) {
        _cached = std::make_shared<const Config>(readConfigDocument(_document));
    }
    return platform::completeLater(_cached);
}

} // namespace siteshell
