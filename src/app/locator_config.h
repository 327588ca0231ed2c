#pragma once

#include "platform/registry/service_registry.h"

#include <QCoro/QCoroTask>

namespace siteshell {

/// Fills `registry` for its environment, in dependency order, and completes with it.
QCoro::Task<platform::ServiceRegistry *> init(platform::ServiceRegistry *registry);

} // namespace siteshell
