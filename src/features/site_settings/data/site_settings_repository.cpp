/*
 * Collects the answers about sites from the preferences, the browser engine and the pop-up list,
 * and has the row functions merge them into one snapshot. Undoing a row goes back to the store its
 * kind belongs to, and to the preferences when the row carries a key. No settings are cached here,
 * so a caller must read again to see a change.
 */
#include "features/site_settings/data/site_settings_repository.h"

#include "platform/preferences/shared_preferences.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/page_zoom.h"

namespace siteshell {

SiteSettingsRepository::SiteSettingsRepository(PreferenceKeyReader readKey) : _readKey(std::move(readKey)) {}

QCoro::Task<SiteSettingsSnapshot> SiteSettingsRepository::read(QString pageOrigin)
{
    const std::shared_ptr<platform::SharedPreferences> preferences =
        co_await platform::SharedPreferences::getInstance();
    QList<std::pair<QString, std::optional<bool>>> entries;
    // Every key is passed on, whatever it is for; rememberedAnswers drops those without a bool and
    // those the key reader does not recognise.
    for (const QString &key : preferences->keys()) {
        entries.append({key, preferences->getBool(key)});
    }
    QList<EngineAnswer> engine;
    for (const platform::EnginePermissionAnswer &answer : platform::enginePermissionAnswers()) {
        engine.append({answer.origin, answer.feature, answer.granted});
    }
    SiteSettingsSnapshot snapshot;
    snapshot.rows = siteSettingRows(rememberedAnswers(entries, _readKey), engine,
                                    platform::InterceptingPage::popupsAllowedOrigins());
    // The origins are derived from the rows, so the rows must be complete first.
    snapshot.origins = originsToShow(pageOrigin, snapshot.rows);
    snapshot.zoom = platform::validZoomFactor(preferences->getDouble(platform::kPageZoomPreference).value_or(1.0));
    co_return snapshot;
}

// The row is taken by value so that it lives in the coroutine and is still there after the wait
// for the preferences.
QCoro::Task<> SiteSettingsRepository::reset(SiteSettingRow row)
{
    switch (row.kind) {
    case SiteSettingKind::permission: platform::forgetEnginePermissionAnswer(row.origin, row.name); break;
    case SiteSettingKind::popups: platform::InterceptingPage::forgetPopupsFrom(row.origin); break;
    case SiteSettingKind::externalApplication: break;
    }
    // Runs for every kind: a permission known to both stores is forgotten in both. Rows that came
    // only from the engine or the pop-up list have no key and end here.
    if (!row.preferenceKey.isEmpty()) {
        const std::shared_ptr<platform::SharedPreferences> preferences =
            co_await platform::SharedPreferences::getInstance();
        co_await preferences->remove(row.preferenceKey);
    }
}

QCoro::Task<platform::ClearedSiteData> SiteSettingsRepository::clearData(QString origin)
{
    co_return co_await platform::clearSiteData(std::move(origin));
}

QCoro::Task<> SiteSettingsRepository::resetZoom()
{
    // Open pages change at once, before the wait for the preference store.
    platform::setZoomOfOpenPages(1.0);
    const std::shared_ptr<platform::SharedPreferences> preferences =
        co_await platform::SharedPreferences::getInstance();
    co_await preferences->setDouble(platform::kPageZoomPreference, 1.0);
}

} // namespace siteshell
