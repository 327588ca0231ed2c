#pragma once

#include <QString>

#include <variant>

namespace siteshell {

/// The check has not finished yet.
struct PrivacyPolicyCubitInitial {};
/// Nothing is to be asked: the policy was accepted, or no policy is configured.
struct PrivacyPolicyCubitAccepted {};
/// The question is to be asked, offering this policy address.
struct PrivacyPolicyCubitNotAccepted {
    QString privacyPolicyUrl;
};

using PrivacyPolicyCubitState =
    std::variant<PrivacyPolicyCubitInitial, PrivacyPolicyCubitAccepted, PrivacyPolicyCubitNotAccepted>;

} // namespace siteshell
