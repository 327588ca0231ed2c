/*
 * Walks a Config and rebuilds a JSON object from it. One JsonWriter collects the members of one
 * object: add picks an overload by the kind of field, and that calls the toJson for the value,
 * which for a record starts a fresh JsonWriter of its own. The recursion ends at texts, booleans,
 * integers and enum names. Nothing here changes the records.
 */
#include "features/config/domain/config_json.h"

#include <QJsonArray>

namespace siteshell {
namespace {

/// Writes the fields that are present, each under its document key.
class JsonWriter {
public:
    // An empty optional writes no member at all, not a null, so absence stays visible in the
    // result. A present false or empty text is still written. Returning the writer lets calls be
    // chained.
    template <typename T> JsonWriter &add(const char *key, const std::optional<T> &value)
    {
        if (value) {
            _object.insert(QLatin1String(key), toJson(*value));
        }
        return *this;
    }

    // Handles the sections. A shared list also matches this signature, but the list overload below
    // is more specialised and wins for it, so lists never arrive here.
    template <typename Record> JsonWriter &add(const char *key, const std::shared_ptr<const Record> &record)
    {
        if (record) {
            _object.insert(QLatin1String(key), toJson(*record));
        }
        return *this;
    }

    // A null list is left out, while an empty one is written as [], keeping the difference between
    // "not configured" and "configured with no entries". Elements keep their order.
    template <typename T> JsonWriter &add(const char *key, const SharedList<T> &list)
    {
        if (list) {
            QJsonArray array;
            for (const T &element : *list) {
                array.append(toJson(element));
            }
            _object.insert(QLatin1String(key), array);
        }
        return *this;
    }

    // Returns a copy, which matters because the chains below start from a temporary writer that is
    // gone at the end of the statement.
    QJsonObject object() const { return _object; }

private:
    static QJsonValue toJson(const QString &text) { return text; }
    static QJsonValue toJson(bool value) { return value; }
    static QJsonValue toJson(qint64 value) { return value; }
    static QJsonValue toJson(LinkType linkType) { return linkTypeName(linkType); }
    // Keeps what follows the first dot, so "AppPermission.camera" becomes "camera". This relies on
    // the prefix that textForm puts in front, and the rest equals the key the permission is read
    // from.
    static QJsonValue toJson(AppPermission permission) { return textForm(permission).section(u'.', 1); }
    static QJsonValue toJson(const MenuItem &item)
    {
        return JsonWriter()
            .add("name", item.name)
            .add("icon", item.icon)
            .add("link_type", item.link_type)
            .add("link", item.link)
            .add("visibility", item.visibility)
            .add("is_default", item.is_default)
            .object();
    }
    static QJsonValue toJson(const AdUnit &unit)
    {
        return JsonWriter()
            .add("id", unit.id)
            .add("title", unit.title)
            .add("type", unit.type)
            .add("unit_id", unit.unit_id)
            .add("show_after", unit.show_after)
            .add("position", unit.position)
            .add("url_type", unit.url_type)
            .add("url", unit.url)
            .object();
    }
    // The order of the add calls does not show in the result, since QJsonObject keeps its members
    // sorted by key. A field added to Design needs a line here as well, or it is silently missing
    // from the output.
    static QJsonValue toJson(const Design &design)
    {
        return JsonWriter()
            .add("show_app_header", design.show_app_header)
            .add("show_website_title", design.show_website_title)
            .add("show_custom_title", design.show_custom_title)
            .add("custom_title", design.custom_title)
            .add("show_website_domain", design.show_website_domain)
            .add("title_alignment", design.title_alignment)
            .add("show_back_and_forth_arrows", design.show_back_and_forth_arrows)
            .add("show_kebab_menu", design.show_kebab_menu)
            .add("background_color", design.background_color)
            .add("border_color", design.border_color)
            .add("icon_color", design.icon_color)
            .add("text_color", design.text_color)
            .object();
    }
    static QJsonValue toJson(const NavPopupMenus &menus)
    {
        return JsonWriter()
            .add("enable_popup_menus", menus.enable_popup_menus)
            .add("popup_title", menus.popup_title)
            .add("background_color", menus.background_color)
            .add("text_color", menus.text_color)
            .add("separator_color", menus.separator_color)
            .add("enable_primary_menu", menus.enable_primary_menu)
            .add("primary_menu", menus.primary_menu)
            .add("enable_secondary_menu", menus.enable_secondary_menu)
            .add("secondary_menu", menus.secondary_menu)
            .object();
    }
    static QJsonValue toJson(const NavBottomBar &bar)
    {
        return JsonWriter()
            .add("enable_bottom_bar", bar.enable_bottom_bar)
            .add("background_color", bar.background_color)
            .add("border_color", bar.border_color)
            .add("text_color", bar.text_color)
            .add("active_item_text_color", bar.active_item_text_color)
            .add("menu", bar.menu)
            .object();
    }
    static QJsonValue toJson(const AdMob &admob)
    {
        return JsonWriter()
            .add("enabled", admob.enabled)
            .add("app_id", admob.app_id)
            .add("ad_units", admob.ad_units)
            .object();
    }
    static QJsonValue toJson(const FirebasePushNotifications &push)
    {
        return JsonWriter().add("project_id", push.project_id).add("service_account", push.service_account).object();
    }

    QJsonObject _object;
};

} // namespace

// The top-level keys are the ones Config::fromJson reads, but permissions come out as an array of
// names, while the reader expects an object of switches. Reading this output back would therefore
// give a null permission list.
QJsonObject configToJson(const Config &config)
{
    return JsonWriter()
        .add("design", config.design)
        .add("nav_popup_menus", config.navPopupMenus)
        .add("nav_bottom_bar", config.navBottomBar)
        .add("admob", config.admob)
        .add("privacy_policy_url", config.privacyPolicyUrl)
        .add("permissions", config.permissions)
        .add("firebase_push_notifications", config.firebasePushNotifications)
        .object();
}

} // namespace siteshell
