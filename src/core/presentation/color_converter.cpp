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

} // namespace

QColor ColorConverter::converter(const QString &text)
{
    QString hex = text.trimmed().toUpper();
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
