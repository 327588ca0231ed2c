/*
 * Gives the section readers typed access to JSON objects. Each accessor passes through
 * valueOfType, which looks the key up with value and throws ConfigTypeError on a mismatch; the
 * accessor then converts the value or returns an empty optional. Absent and null keys are treated
 * alike throughout. The text functions above them describe values for messages and display.
 */
#include "features/config/domain/json_reading.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace siteshell {

QString describeJsonType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// Recursive display form, not JSON: strings and keys are unquoted, so {"a": [1, "x"]} becomes {a:
// [1, x]} and cannot be parsed back reliably. An undefined value gives an empty text.
QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant number = value.toVariant(); // an integer stays an integer
        return number.typeId() == QMetaType::LongLong
                   ? QString::number(number.toLongLong())
                   : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array: {
        QStringList elements;
        for (const QJsonValue element : value.toArray()) {
            elements.append(jsonTextForm(element));
        }
        return u'[' + elements.join(QStringLiteral(", ")) + u']';
    }
    case QJsonValue::Object: {
        QStringList members;
        // Held in a local so that begin and end iterate over the same object.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            members.append(it.key() + u": " + jsonTextForm(it.value()));
        }
        return u'{' + members.join(QStringLiteral(", ")) + u'}';
    }
    case QJsonValue::Undefined: break;
    }
    return {};
}

namespace {

// The three-argument arg fills all places in one pass, so a key that itself contains "%2" is left
// as it is.
std::string typeErrorMessage(const QString &key, const QJsonValue &value, const QString &expected)
{
    return QStringLiteral("Type error at \"%1\": found %2, expected %3")
        .arg(key, describeJsonType(value), expected)
        .toStdString();
}

} // namespace

ConfigTypeError::ConfigTypeError(const QString &key, const QJsonValue &value, const QString &expected)
    : std::runtime_error(typeErrorMessage(key, value, expected))
{}

JsonFields::JsonFields(const QJsonObject &object, QString path) : _object(object), _path(std::move(path)) {}

QJsonValue JsonFields::value(const QString &key) const
{
    const QJsonValue found = _object.value(key);
    // Folding null into undefined here is what lets every typed accessor accept an explicit null
    // as "not set" instead of reporting a type error.
    return found.isNull() ? QJsonValue(QJsonValue::Undefined) : found;
}

// With path "design" and key "text_color" this gives "design.text_color"; at the root the key
// stands alone, without a leading dot.
QString JsonFields::keyPath(const QString &key) const
{
    return _path.isEmpty() ? key : _path + u'.' + key;
}

// Takes the type test as a member pointer such as &QJsonValue::isString. An undefined value passes
// untested, so callers must check for it before converting.
QJsonValue JsonFields::valueOfType(const QString &key, bool (QJsonValue::*hasType)() const,
                                   const QString &expected) const
{
    const QJsonValue found = value(key);
    if (!found.isUndefined() && !(found.*hasType)()) {
        throw ConfigTypeError(keyPath(key), found, expected);
    }
    return found;
}

std::optional<QString> JsonFields::text(const QString &key) const
{
    const QJsonValue found = valueOfType(key, &QJsonValue::isString, QStringLiteral("a string"));
    if (found.isUndefined()) {
        return std::nullopt;
    }
    return found.toString();
}

std::optional<bool> JsonFields::boolean(const QString &key) const
{
    const QJsonValue found = valueOfType(key, &QJsonValue::isBool, QStringLiteral("a boolean"));
    if (found.isUndefined()) {
        return std::nullopt;
    }
    return found.toBool();
}

std::optional<qint64> JsonFields::integer(const QString &key) const
{
    const QJsonValue found = valueOfType(key, &QJsonValue::isDouble, QStringLiteral("a number"));
    if (found.isUndefined()) {
        return std::nullopt;
    }
    // Whole numbers take this path to keep full precision: 9007199254740993 would become
    // 9007199254740992 as a double.
    const QVariant number = found.toVariant();
    if (number.typeId() == QMetaType::LongLong) {
        return number.toLongLong();
    }
    const double truncated = std::trunc(found.toDouble());
    // Saturate instead of converting an out-of-range double, which is undefined behaviour.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // The bounds differ because 2^63 is one past the largest qint64, while -2^63 is itself a valid
    // qint64 and may be converted. For example, 1e30 gives the maximum and -2.9 gives -2.
    if (truncated >= kLimit) {
        return std::numeric_limits<qint64>::max();
    }
    if (truncated < -kLimit) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(truncated);
}

std::optional<QJsonObject> JsonFields::object(const QString &key) const
{
    const QJsonValue found = valueOfType(key, &QJsonValue::isObject, QStringLiteral("an object"));
    if (found.isUndefined()) {
        return std::nullopt;
    }
    return found.toObject();
}

} // namespace siteshell
