#pragma once
// PrivacyPolicyCubitCubit, the consent state holder (written by hand, not generated; the doubled "cubit" is the
// program's own name for it).

#include "features/config/domain/i_config_repository.h"
#include "features/privacy_policy_screen/data/privacy_policy_repository.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_state.h"
#include "platform/state/state_holder.h"

#include <QPointer>

#include <memory>

namespace siteshell {

/// Decides at start-up whether the privacy policy must be offered, and records its acceptance.
class PrivacyPolicyCubitCubit : public platform::Cubit<PrivacyPolicyCubitState> {
public:
    PrivacyPolicyCubitCubit(std::shared_ptr<PrivacyPolicyRepository> repository,
                            std::shared_ptr<IConfigRepository> configRepository);

    /// Decides again from the configuration as it is now (the authors' preview, after its file changed).
    void reconsider();

    /// Stores the acceptance, then emits Accepted; a failed write emits nothing and throws.
    QCoro::Task<> acceptPrivacyPolicy();

private:
    static QCoro::Task<> _init(QPointer<PrivacyPolicyCubitCubit> self);

    std::shared_ptr<PrivacyPolicyRepository> _repository;
    std::shared_ptr<IConfigRepository> _configRepository;
};

} // namespace siteshell
