#pragma once
// Runs the platform components' registrations, each in a guard of its own.

#include <QString>

#include <functional>
#include <vector>

namespace siteshell::platform {

struct PluginRegistration {
    QString packageName;
    std::function<void()> registerWith;
};

/// Runs every registration in order. One that throws prints one line on standard output naming
/// the package and the build manifest, and the next registration still runs.
void registerPlugins(const std::vector<PluginRegistration> &registrations, const QString &buildManifest);

} // namespace siteshell::platform
