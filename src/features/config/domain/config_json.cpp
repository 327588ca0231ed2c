/*
 * Turns a Config back into a JSON object that uses the document's own keys. configToJson hands
 * each section to a JsonWriter, whose add overloads skip absent fields and convert present ones
 * through a matching toJson. For a record with a field table, toJson starts a nested writer and
 * walks the same table as the reader.
 */
#include "features/config/domain/config_json.h"

#include <QJsonArray>

namespace siteshell {

using namespace Qt::Literals::StringLiterals;

namespace {

/// Writes the fields that are present, each under its document key.
class JsonWriter {
public:
    template <typename T> JsonWriter &add(QLatin1StringView key, const std::optional<T> &value)
    {
        if (value) {
            _object.insert(key, toJson(*value));
        }
        return *this;
    }

    template <typename Record> JsonWriter &add(QLatin1StringView key, const std::shared_ptr<const Record> &record)
    {
        if (record) {
            _object.insert(key, toJson(*record));
        }
        return *this;
    }

    // SharedList<T> also fits the shared_ptr overload above, with QList<T> as its Record; this one
    // is chosen because it is more specialised.
    template <typename T> JsonWriter &add(QLatin1StringView key, const SharedList<T> &list)
    {
        // A null list leaves the key out, while an empty one is written as [], so the two stay
        // distinct.
        if (list) {
            QJsonArray array;
            for (const T &element : *list) {
                array.append(toJson(element));
            }
            _object.insert(key, array);
        }
        return *this;
    }

    QJsonObject object() const { return _object; }

private:
    static QJsonValue toJson(const QString &text) { return text; }
    static QJsonValue toJson(bool value) { return value; }
    static QJsonValue toJson(qint64 value) { return value; }
    static QJsonValue toJson(LinkType linkType) { return linkTypeName(linkType); }
    // Keeps what follows the first dot: "AppPermission.camera" becomes "camera".
    static QJsonValue toJson(AppPermission permission) { return textForm(permission).section(u'.', 1); }

    /// A record with a field table: each present field under its key.
    template <typename Record>
        requires requires { Record::fields(); }
    static QJsonValue toJson(const Record &record)
    {
        JsonWriter writer;
        for (const Field<Record> &field : Record::fields()) {
            // The member pointer's type alone picks the add overload; field.kind plays no part, so
            // an icon comes out as plain text.
            std::visit([&](auto member) { writer.add(field.key, record.*member); }, field.member);
        }
        return writer.object();
    }

    QJsonObject _object;
};

} // namespace

QJsonObject configToJson(const Config &config)
{
    return JsonWriter()
        .add("design"_L1, config.design)
        .add("nav_popup_menus"_L1, config.navPopupMenus)
        .add("nav_bottom_bar"_L1, config.navBottomBar)
        .add("admob"_L1, config.admob)
        .add("privacy_policy_url"_L1, config.privacyPolicyUrl)
        .add("permissions"_L1, config.permissions)
        .add("firebase_push_notifications"_L1, config.firebasePushNotifications)
        .object();
}

} // namespace siteshell
