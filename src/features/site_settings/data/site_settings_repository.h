#pragma once
// The site settings over the program's preferences and browser profile.

#include "features/site_settings/domain/i_site_settings_repository.h"

namespace siteshell {

class SiteSettingsRepository final : public ISiteSettingsRepository {
public:
    /// `readKey` tells which preferences keep an answer about a site (their format is the
    /// business of the features that ask).
    explicit SiteSettingsRepository(PreferenceKeyReader readKey);

    QCoro::Task<SiteSettingsSnapshot> read(QString pageOrigin) override;
    QCoro::Task<> reset(SiteSettingRow row) override;
    QCoro::Task<platform::ClearedSiteData> clearData(QString origin) override;
    QCoro::Task<> resetZoom() override;

private:
    PreferenceKeyReader _readKey;
};

} // namespace siteshell
