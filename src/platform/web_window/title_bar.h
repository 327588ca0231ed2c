#pragma once
// The title-bar sub-process of a separate web window: recognised by its command-line arguments.

#include <QStringList>

#include <optional>

namespace siteshell::platform {

/// The first argument that marks a title-bar sub-process; the second is the window's number.
inline constexpr char16_t kTitleBarMarker[] = u"--siteshell-web-window-title-bar";

/// The window number when `arguments` (without the program's own name) start a title-bar
/// sub-process, nothing otherwise.
std::optional<int> titleBarWindowNumber(const QStringList &arguments);

/// The title-bar check: when `arguments` start a title-bar sub-process, shows that title bar in
/// this process and answers true; otherwise does nothing and answers false.
bool runTitleBarIfRequested(const QStringList &arguments);

} // namespace siteshell::platform
