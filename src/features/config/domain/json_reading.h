#pragma once
// Reading rules shared by the configuration's readers: what counts as absent, and the type errors.

#include "features/config/domain/ad_unit.h"
#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"
#include "features/config/domain/record_fields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

namespace siteshell {

/// A value of the wrong JSON type; the message names the key, the value's type and the expected one.
class ConfigTypeError : public std::runtime_error {
public:
    ConfigTypeError(const QString &key, const QJsonValue &value, const QString &expected);
};

/// A value outside the allowed set (the message is the whole explanation).
class ConfigArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// "a string", "a number", "an object", ... for error messages.
QString describeJsonType(const QJsonValue &value);

/// The text a JSON value turns into when it is written into a message ("Email", "3", "[1, 2]").
QString jsonTextForm(const QJsonValue &value);

/// The members of one JSON object, read by the common rules: a missing key and a null value are
/// both absent; every other value must have the expected type. `path` locates the object in the
/// document ("nav_bottom_bar.menu[2]") so that errors can name the full key.
class JsonFields {
public:
    JsonFields(const QJsonObject &object, QString path);

    /// The value, or an undefined value when the key is absent (missing or null).
    QJsonValue value(const QString &key) const;
    /// The full name of `key` for messages.
    QString keyPath(const QString &key) const;
    /// The value when `hasType` holds for it, or an undefined value when the key is absent; a type
    /// error that names `expected` ("a string") for any other value.
    QJsonValue valueOfType(const QString &key, bool (QJsonValue::*hasType)() const, const QString &expected) const;

    std::optional<QString> text(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    /// Any number, truncated toward zero (saturating outside the 64-bit range).
    std::optional<qint64> integer(const QString &key) const;
    /// The object under `key`, or nothing when absent; a type error for any other value.
    std::optional<QJsonObject> object(const QString &key) const;

    /// Reads an object-valued key with `Record::fromJson`.
    template <typename Record> std::shared_ptr<const Record> section(const QString &key) const
    {
        const std::optional<QJsonObject> found = object(key);
        if (!found) {
            return nullptr;
        }
        return std::make_shared<const Record>(Record::fromJson(*found, keyPath(key)));
    }

    /// A new record with the fields of `table`, read in the table's order: the first key that fails
    /// ends the reading with its error.
    template <typename Record> Record record(std::span<const Field<Record>> table) const
    {
        Record record;
        for (const Field<Record> &field : table) {
            const QString key(field.key);
            std::visit([&](auto member) { read(key, field.kind, record.*member); }, field.member);
        }
        return record;
    }

    /// Reads an array of objects with `Record::fromJson`, in document order.
    template <typename Record> SharedList<Record> list(const QString &key) const
    {
        const QJsonValue found = valueOfType(key, &QJsonValue::isArray, QStringLiteral("an array"));
        if (found.isUndefined()) {
            return nullptr;
        }
        const QJsonArray array = found.toArray();
        QList<Record> records;
        records.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            const QString elementPath = keyPath(key) + u'[' + QString::number(i) + u']';
            if (!element.isObject()) {
                throw ConfigTypeError(elementPath, element, QStringLiteral("an object"));
            }
            records.append(Record::fromJson(element.toObject(), elementPath));
        }
        return std::make_shared<const QList<Record>>(std::move(records));
    }

private:
    void read(const QString &key, FieldKind, std::optional<bool> &value) const { value = boolean(key); }
    void read(const QString &key, FieldKind kind, std::optional<QString> &value) const
    {
        value = kind == FieldKind::icon ? IconConverter::fromJson(object(key), keyPath(key)) : text(key);
    }
    void read(const QString &key, FieldKind, std::optional<qint64> &value) const { value = integer(key); }
    void read(const QString &key, FieldKind, std::optional<LinkType> &value) const
    {
        value = linkTypeFromJson(this->value(key));
    }
    template <typename Element> void read(const QString &key, FieldKind, SharedList<Element> &value) const
    {
        value = list<Element>(key);
    }

    const QJsonObject &_object;
    QString _path;
};

} // namespace siteshell
