#include "core/presentation/color_converter.h"

namespace siteshell {
namespace {

quint32 parseHex(const QString &digits)
{
    quint32 value = 0;
    for (const QChar digit : digits) {
        const int nibble = QStringView(u"0123456789ABCDEF").indexOf(digit);
        if (nibble < 0) {
            throw HexNumberFormatError("Invalid hexadecimal number: " + digits.toStdString());
        }
        value = value << 4 | static_cast<quint32>(nibble);
    }
    return value;
}

/// Upper-cases the ASCII letters only: a Unicode case mapping would turn other characters into
/// hexadecimal digits (the ligature U+FB00 into "FF").
QString asciiUpper(QString text)
{
    for (QChar &character : text) {
        if (character >= u'a' && character <= u'z') {
            character = QChar(character.unicode() - (u'a' - u'A'));
        }
    }
    return text;
}

} // namespace

QColor ColorConverter::converter(const QString &text)
{
    QString hex = asciiUpper(text.trimmed());
    if (hex.startsWith(u'#')) {
        hex.remove(0, 1);
    }
    if (hex.size() == 6) {
        hex.prepend(QStringLiteral("FF"));
    }
    if (hex.size() != 8) {
        throw ColorFormatError("Invalid HEX color format: " + text.toStdString());
    }
    return QColor::fromRgba(parseHex(hex));
}

} // namespace siteshell
