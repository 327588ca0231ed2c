#pragma once
// The program's single service registry and its filling.

#include "platform/registry/service_registry.h"

#include <QCoro/QCoroTask>

namespace siteshell {

/// The process-wide registry, for the environment fixed at build time. Created on first use.
platform::ServiceRegistry &locator();

/// Fills `registry` (the program's `locator()`; tests give one of their own) through init();
/// completes once every registration, the asynchronous ones included, is made.
QCoro::Task<> configureDependencies(platform::ServiceRegistry *registry);

} // namespace siteshell
