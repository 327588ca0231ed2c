// NavBottomBar::fromJson, the reader of the bottom bar section (written by hand, not generated).
#include "features/config/domain/nav_bottom_bar.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

NavBottomBar NavBottomBar::fromJson(const QJsonObject &json, const QString &path)
{
    const JsonFields fields(json, path);
    NavBottomBar bar;
    bar.enable_bottom_bar = fields.boolean(QStringLiteral("enable_bottom_bar"));
    bar.background_color = fields.text(QStringLiteral("background_color"));
    bar.border_color = fields.text(QStringLiteral("border_color"));
    bar.text_color = fields.text(QStringLiteral("text_color"));
    bar.active_item_text_color = fields.text(QStringLiteral("active_item_text_color"));
    bar.menu = fields.list<MenuItem>(QStringLiteral("menu"));
    return bar;
}

} // namespace siteshell
