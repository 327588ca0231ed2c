#pragma once

#include <QColor>
#include <QString>

#include <stdexcept>

namespace siteshell {

/// A colour text that is neither RRGGBB nor AARRGGBB (with an optional leading "#").
class ColorFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// The right length, but not a hexadecimal number.
class HexNumberFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ColorConverter {
public:
    /// Turns "#RRGGBB" or "#AARRGGBB" (the "#" optional, ASCII hexadecimal digits in any letter
    /// case, surrounding blanks of QChar::isSpace allowed) into an sRGB colour. Short forms are
    /// refused. The configuration's schema (schema/siteshell-config.schema.json) repeats this rule.
    static QColor converter(const QString &text);
};

} // namespace siteshell
