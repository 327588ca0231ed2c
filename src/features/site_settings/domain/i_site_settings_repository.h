#pragma once
// Where the site settings come from and how they are undone.

#include "features/site_settings/domain/site_settings_rows.h"
#include "platform/web_view/site_data.h"

#include <QCoro/QCoroTask>

namespace siteshell {

/// What the site settings show at one moment.
struct SiteSettingsSnapshot {
    /// The page's origin first, then every origin with something allowed or refused.
    QStringList origins;
    QList<SiteSettingRow> rows;
    /// The zoom of the pages (one for every site).
    double zoom = 1.0;
};

class ISiteSettingsRepository {
public:
    virtual ~ISiteSettingsRepository() = default;
    /// The settings, with `pageOrigin` ("https://host:port", or empty) first.
    virtual QCoro::Task<SiteSettingsSnapshot> read(QString pageOrigin) = 0;
    /// Forgets the row's answer wherever it is kept, so that the page is asked again next time.
    virtual QCoro::Task<> reset(SiteSettingRow row) = 0;
    /// Removes what is kept for `origin` (the user is signed out of it) and reloads its pages.
    virtual QCoro::Task<platform::ClearedSiteData> clearData(QString origin) = 0;
    /// Sets the zoom back to 100 %, for the open pages too.
    virtual QCoro::Task<> resetZoom() = 0;
};

} // namespace siteshell
