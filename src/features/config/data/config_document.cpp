/*
 * Turns raw document bytes into a Config in two stages: Qt parses the JSON, then Config::fromJson
 * reads the root object. Each stage has its own exception type, so callers can tell broken syntax
 * from a wrongly typed value.
 */
#include "features/config/data/config_document.h"

#include "features/config/domain/json_reading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace siteshell {

Config readConfigDocument(QByteArrayView document)
{
    QJsonParseError error{};
    const QJsonDocument decoded = QJsonDocument::fromJson(document.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw ConfigFormatError(QStringLiteral("The configuration is not valid JSON: %1 at offset %2")
                                    .arg(error.errorString())
                                    .arg(error.offset)
                                    .toStdString());
    }
    if (!decoded.isObject()) {
        // An array is carried into the error so that the message names it: "[]" yields "found an
        // array, expected an object".
        const QJsonValue topLevel = decoded.isArray() ? QJsonValue(decoded.array()) : QJsonValue();
        throw ConfigTypeError(QStringLiteral("(document)"), topLevel, QStringLiteral("an object"));
    }
    return Config::fromJson(decoded.object());
}

} // namespace siteshell
