#pragma once
// Where per-user data of the program lives on this platform.

#include <QString>

namespace siteshell::platform {

class PlatformFolders {
public:
    virtual ~PlatformFolders() = default;
    /// The per-user application data folder (created on demand by whoever writes into it).
    virtual QString applicationDataFolder() const = 0;
};

/// The folders that the toolkit reports for the running application (QStandardPaths).
class StandardPlatformFolders final : public PlatformFolders {
public:
    QString applicationDataFolder() const override;
};

void registerPlatformFolders();

} // namespace siteshell::platform
