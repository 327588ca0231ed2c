#pragma once

#include "platform/preferences/shared_preferences.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace siteshell {

/// The remembered answer to the privacy policy, in the preference store.
class PrivacyPolicyRepository {
public:
    static constexpr char16_t kAcceptedKey[] = u"privacyPolicyAccepted";

    explicit PrivacyPolicyRepository(std::shared_ptr<platform::SharedPreferences> preferences)
        : _preferences(std::move(preferences))
    {}

    /// The stored answer; false when nothing is stored.
    bool isPrivacyPolicyAccepted() const
    {
        return _preferences->getBool(QString::fromUtf16(kAcceptedKey)).value_or(false);
    }

    /// Stores true; completes once it is on disk.
    QCoro::Task<> setPrivacyPolicyAccepted() { co_await _preferences->setBool(QString::fromUtf16(kAcceptedKey), true); }

private:
    std::shared_ptr<platform::SharedPreferences> _preferences;
};

} // namespace siteshell
