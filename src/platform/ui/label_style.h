#pragma once
// Plain labels of the widget kit at a pixel font size, a weight and a colour.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <optional>

namespace siteshell::platform {

/// A label at a pixel font size, in `color` (the palette's own when nothing is given).
QLabel *makeLabel(const QString &text, int pixelSize, std::optional<QColor> color,
                  QFont::Weight weight = QFont::Normal);

/// Gives `label` a pixel font size, a weight and, when given, a text colour.
void styleLabel(QLabel *label, int pixelSize, std::optional<QColor> color, QFont::Weight weight = QFont::Normal);

} // namespace siteshell::platform
