#pragma once
// Push notifications are not part of this build: the repository contacts nothing.

#include "features/firebase/domain/i_firebase_repository.h"

#include <memory>

namespace siteshell {

class FirebaseRepository final : public IFirebaseRepository {
public:
    QCoro::Task<> initialize() override { co_return; }
};

class FirebaseModule {
public:
    std::shared_ptr<IFirebaseRepository> firebaseRepository() { return std::make_shared<FirebaseRepository>(); }
};

} // namespace siteshell
