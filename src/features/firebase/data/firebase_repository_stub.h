#pragma once
// Push notifications are not part of this build: the repository contacts nothing.

#include "features/firebase/domain/i_firebase_repository.h"
#include "platform/async/later_turn.h"

#include <memory>

namespace siteshell {

class FirebaseRepository final : public IFirebaseRepository {
public:
    /// Contacts nothing; completes in a later turn, as a real service's answer would.
    QCoro::Task<> initialize() override { co_await platform::laterTurn(); }
};

class FirebaseModule {
public:
    std::shared_ptr<IFirebaseRepository> firebaseRepository() { return std::make_shared<FirebaseRepository>(); }
};

} // namespace siteshell
