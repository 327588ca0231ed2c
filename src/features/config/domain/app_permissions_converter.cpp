/*
 * Converts between permissions and text: the reader turns the document's switches into a list, and
 * the textForm overloads print one permission or a whole list.
 */
#include "features/config/domain/app_permissions_converter.h"

#include <QJsonObject>

namespace siteshell {

QString textForm(AppPermission permission)
{
    switch (permission) {
    case AppPermission::foregroundLocation: return QStringLiteral("AppPermission.foregroundLocation");
    case AppPermission::backgroundLocation: return QStringLiteral("AppPermission.backgroundLocation");
    case AppPermission::camera: return QStringLiteral("AppPermission.camera");
    case AppPermission::microphone: return QStringLiteral("AppPermission.microphone");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString textForm(const QList<AppPermission> &permissions)
{
    QStringList texts;
    for (const AppPermission permission : permissions) {
        texts.append(textForm(permission));
    }
    return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

// The result follows the order of kKeys, not of the document: {"microphone": "true", "camera":
// true} gives camera, then microphone. An empty object gives an empty list, which stays distinct
// from null.
SharedList<AppPermission> AppPermissionsConverter::fromJson(const QJsonValue &json)
{
    if (!json.isObject()) {
        return nullptr;
    }
    const QJsonObject object = json.toObject();
    static constexpr std::pair<const char16_t *, AppPermission> kKeys[] = {
        {u"foregroundLocation", AppPermission::foregroundLocation},
        {u"backgroundLocation", AppPermission::backgroundLocation},
        {u"camera", AppPermission::camera},
        {u"microphone", AppPermission::microphone},
    };
    QList<AppPermission> permissions;
    for (const auto &[key, permission] : kKeys) {
        const QJsonValue value = object.value(QStringView(key));
        // The match is exact, so the number 1 and the text "True" do not allow anything; a missing
        // key is undefined and equals neither value.
        if (value == QJsonValue(true) || value == QJsonValue(QStringLiteral("true"))) {
            permissions.append(permission);
        }
    }
    return std::make_shared<const QList<AppPermission>>(std::move(permissions));
}

} // namespace siteshell
