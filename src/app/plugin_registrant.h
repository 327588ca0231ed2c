#pragma once

namespace siteshell {

/// Installs the platform components' implementations, in their fixed order, each in its own guard.
void registerPlatformPlugins();

} // namespace siteshell
