#pragma once
// Outside text (a file name a server suggests, a host) as it is shown to the user: characters that
// draw nothing or reorder what follows are written out, so the text shows what it really holds.

#include <QString>
#include <QStringView>

namespace siteshell::platform {

/// `text` with every control, format and bidi character (U+202E RIGHT-TO-LEFT OVERRIDE, zero-width
/// spaces, U+FEFF, ...) written as "<U+202E>": "report<U+202E>fdp.desktop" instead of a text that
/// reads "reportpotksed.pdf". Other characters stay as they are.
QString withInvisiblesShown(QStringView text);

} // namespace siteshell::platform
