#include "features/site_settings/data/site_settings_repository.h"

#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/page_zoom.h"

namespace siteshell {

SiteSettingsRepository::SiteSettingsRepository(PreferenceKeyReader readKey,
                                               std::shared_ptr<platform::SharedPreferences> preferences)
    : _readKey(std::move(readKey)), _preferences(std::move(preferences))
{}

QCoro::Task<SiteSettingsSnapshot> SiteSettingsRepository::read(QString pageOrigin)
{
    QList<std::pair<QString, std::optional<bool>>> entries;
    for (const QString &key : _preferences->keys()) {
        entries.append({key, _preferences->getBool(key)});
    }
    QList<EngineAnswer> engine;
    for (const platform::EnginePermissionAnswer &answer : platform::enginePermissionAnswers()) {
        engine.append({answer.origin, answer.feature, answer.granted});
    }
    SiteSettingsSnapshot snapshot;
    snapshot.rows = siteSettingRows(rememberedAnswers(entries, _readKey), engine,
                                    platform::InterceptingPage::popupsAllowedOrigins());
    snapshot.origins = originsToShow(pageOrigin, snapshot.rows);
    snapshot.zoom = platform::validZoomFactor(_preferences->getDouble(platform::kPageZoomPreference).value_or(1.0));
    co_return snapshot;
}

QCoro::Task<> SiteSettingsRepository::reset(SiteSettingRow row)
{
    switch (row.kind) {
    case SiteSettingKind::permission: platform::forgetEnginePermissionAnswer(row.origin, row.name); break;
    case SiteSettingKind::popups: platform::InterceptingPage::forgetPopupsFrom(row.origin); break;
    case SiteSettingKind::externalApplication: break;
    }
    if (!row.preferenceKey.isEmpty()) {
        co_await _preferences->remove(row.preferenceKey);
    }
}

QCoro::Task<platform::ClearedSiteData> SiteSettingsRepository::clearData(QString origin)
{
    co_return co_await platform::clearSiteData(std::move(origin));
}

QCoro::Task<> SiteSettingsRepository::resetZoom()
{
    platform::setZoomOfOpenPages(1.0);
    co_await _preferences->setDouble(platform::kPageZoomPreference, 1.0);
}

} // namespace siteshell
