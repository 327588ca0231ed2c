#pragma once
// The program's preference store over an INI file of the test's choosing.

#include "platform/preferences/shared_preferences.h"

#include <QString>

#include <memory>

namespace siteshell::testing {

/// The store the program uses, reading and writing the settings file at `path`.
inline std::shared_ptr<platform::IniPreferenceStore> preferenceStoreAt(const QString &path)
{
    return std::make_shared<platform::IniPreferenceStore>([path] { return path; });
}

} // namespace siteshell::testing
