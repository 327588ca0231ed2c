#pragma once
// Asks the desktop's permission portal (xdg-desktop-portal, over the session bus) for the camera
// and the location, where one is running.

#include <QCoro/QCoroTask>

namespace siteshell::platform::portal {

/// Whether a permission portal answers on the session bus.
bool isAvailable();

/// The portal's answer for the camera (its Camera interface).
QCoro::Task<bool> accessCamera();

/// The portal's answer for the location (a session of its Location interface, started and closed).
QCoro::Task<bool> accessLocation();

} // namespace siteshell::platform::portal
