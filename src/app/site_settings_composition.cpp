/*
 * Joins the site settings to the preference keys under which answers are remembered, by giving the
 * repository a function that sorts keys into kinds.
 */
#include "app/site_settings_composition.h"

#include "features/site_settings/data/site_settings_repository.h"
#include "features/webview/domain/page_requests.h"

namespace siteshell {

PreferenceKeyReader rememberedAnswerKeyReader()
{
    return [](const QString &key) -> std::optional<RememberedAnswerKey> {
        // The permission form is tried first, then the external application form. A key that fits
        // neither gives nullopt, which marks it as no remembered answer.
        if (const auto permission = parsePermissionPreferenceKey(key)) {
            return RememberedAnswerKey{SiteSettingKind::permission, permission->first, permission->second};
        }
        if (const auto application = parseExternalApplicationPreferenceKey(key)) {
            return RememberedAnswerKey{SiteSettingKind::externalApplication, application->first, application->second};
        }
        return std::nullopt;
    };
}

std::shared_ptr<ISiteSettingsRepository> makeSiteSettingsRepository()
{
    return std::make_shared<SiteSettingsRepository>(rememberedAnswerKeyReader());
}

} // namespace siteshell
