#include "features/config/data/config_repository.h"

#include "features/config/domain/json_reading.h"
#include "platform/async/later_turn.h"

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
        const QJsonValue topLevel = decoded.isArray() ? QJsonValue(decoded.array()) : QJsonValue();
        throw ConfigTypeError(QStringLiteral("(document)"), topLevel, QStringLiteral("an object"));
    }
    return Config::fromJson(decoded.object());
}

ConfigRepository::ConfigRepository() : ConfigRepository(builtInConfigDocument().toByteArray()) {}

ConfigRepository::ConfigRepository(QByteArray document) : _document(std::move(document)) {}

QCoro::Task<std::shared_ptr<const Config>> ConfigRepository::getConfig()
{
    // Not a coroutine itself: the first call decodes synchronously, so its errors reach the caller
    // from the call, and the cache is filled before any second call can look at it.
    if (!_cached) {
        _cached = std::make_shared<const Config>(readConfigDocument(_document));
    }
    return platform::completeLater(_cached);
}

} // namespace siteshell
