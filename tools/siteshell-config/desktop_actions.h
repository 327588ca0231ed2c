#pragma once
// The desktop entry's quick actions: the site's first web entries, each starting the program at its page.

#include "features/config/presentation/p_config.h"

#include <QByteArray>
#include <QString>

namespace siteshell::tool {

/// At most this many entries become quick actions.
inline constexpr int kMaxDesktopActions = 5;

/// A value of a desktop entry's string key: backslashes and line breaks escaped, so that a text
/// can neither end its line nor start another key.
QString desktopEntryString(const QString &text);

/// One argument of an Exec line, quoted: `"`, backquote, `$` and `\` escaped inside the quotes, a
/// `%` doubled (it would start a field code), and then the whole written as a string value.
QString desktopExecArgument(const QString &argument);

/// The `Actions=` line and one `[Desktop Action entryN]` group per entry: the first web entries
/// (custom links to http or https addresses) of the bottom bar, then of the drawer's two menus.
/// An entry without a link type counts as a web entry. Empty when there is none.
QByteArray desktopActions(const PConfig &config, const QString &executable);

} // namespace siteshell::tool
