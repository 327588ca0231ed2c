#pragma once
// The site settings as the program composes them: over the preference keys that the page's
// questions write.

#include "features/site_settings/domain/i_site_settings_repository.h"

#include <memory>

namespace siteshell {

/// Reads the keys of the answers that the page's questions remember.
PreferenceKeyReader rememberedAnswerKeyReader();

/// The site settings over the program's preferences and browser profile.
std::shared_ptr<ISiteSettingsRepository> makeSiteSettingsRepository();

} // namespace siteshell
