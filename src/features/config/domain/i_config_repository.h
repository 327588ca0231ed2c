#pragma once

#include "features/config/domain/config.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace siteshell {

/// The one source of the configuration.
class IConfigRepository {
public:
    virtual ~IConfigRepository() = default;
    /// The configuration (or nothing), always delivered in a later turn of the event loop.
    virtual QCoro::Task<std::shared_ptr<const Config>> getConfig() = 0;
};

} // namespace siteshell
