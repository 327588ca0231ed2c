#pragma once
// Whether an SVG icon holds everything it shows: an icon that points outside itself would pull
// local files or network content into the program's packaged icons when it is rendered.

#include <QByteArray>
#include <QString>

#include <optional>

namespace siteshell::tool {

/// What an icon may refer to, for messages.
inline constexpr char kSelfContainedSvgRule[] =
    "an icon must hold everything it shows: it may refer only to its own parts (#name) and to "
    "PNG, JPEG, GIF or WebP images written into it as data: addresses";

/// The first thing in `svg` that refers outside the image or could (an external href or CSS
/// url(), @import, a style sheet instruction, <foreignObject>, a document type declaration other
/// than the W3C's plain SVG one, an entity), described with its line ("<image href="/home/a.png"> (line 3)"); also the XML
/// error of an image that does not read. Nothing when the image is self-contained.
std::optional<QString> svgOutsideReference(const QByteArray &svg);

} // namespace siteshell::tool
