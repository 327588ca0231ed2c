#pragma once
// The program's single service registry and its filling.

#include "platform/registry/service_registry.h"

#include <QCoro/QCoroTask>

namespace siteshell {

/// The process-wide registry, for the environment fixed at build time. Created on first use.
platform::ServiceRegistry &locator();

/// Fills `locator()`; completes once every registration, the asynchronous ones included, is made.
QCoro::Task<> configureDependencies();

} // namespace siteshell
