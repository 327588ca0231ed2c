// PrivacyPolicyCubitCubit, the consent state holder: the start-up decision and the acceptance
// (written by hand, not generated).
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"

#include "platform/async/detached.h"

namespace siteshell {

PrivacyPolicyCubitCubit::PrivacyPolicyCubitCubit(std::shared_ptr<PrivacyPolicyRepository> repository,
                                                 std::shared_ptr<IConfigRepository> configRepository)
    : Cubit(PrivacyPolicyCubitInitial{}),
      _repository(std::move(repository)),
      _configRepository(std::move(configRepository))
{
    platform::startDetached(_init(QPointer(this)));
}

void PrivacyPolicyCubitCubit::reconsider()
{
    platform::startDetached(_init(QPointer(this)));
}

QCoro::Task<> PrivacyPolicyCubitCubit::_init(QPointer<PrivacyPolicyCubitCubit> self)
{
    // A configuration that fails to read ends this check with its error: the state stays Initial.
    const std::shared_ptr<IConfigRepository> source = self->_configRepository;
    const std::shared_ptr<const Config> loaded = co_await source->getConfig();
    if (!self) {
        co_return;
    }
    const QString address = loaded ? loaded->privacyPolicyUrl.value_or(QString()) : QString();
    if (address.isEmpty()) {
        self->emitState(PrivacyPolicyCubitAccepted{});
    } else if (self->_repository->isPrivacyPolicyAccepted()) {
        self->emitState(PrivacyPolicyCubitAccepted{});
    } else {
        self->emitState(PrivacyPolicyCubitNotAccepted{address});
    }
}

QCoro::Task<> PrivacyPolicyCubitCubit::acceptPrivacyPolicy()
{
    const QPointer<PrivacyPolicyCubitCubit> self(this);
    const std::shared_ptr<PrivacyPolicyRepository> repository = _repository;
    co_await repository->setPrivacyPolicyAccepted();
    if (self) {
        self->emitState(PrivacyPolicyCubitAccepted{});
    }
}

} // namespace siteshell
