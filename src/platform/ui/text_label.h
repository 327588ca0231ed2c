#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;

namespace siteshell::platform {

/// A label at a pixel font size, in `color` (the palette's own when nothing is given).
QLabel *makeLabel(const QString &text, int pixelSize, std::optional<QColor> color, QFont::Weight weight = QFont::Normal);

} // namespace siteshell::platform
