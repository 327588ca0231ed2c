#pragma once

#include "features/firebase/domain/i_firebase_repository.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace siteshell {

/// The push-notification start-up step that the entry point awaits before mounting the root.
class FirebaseUsecase {
public:
    explicit FirebaseUsecase(std::shared_ptr<IFirebaseRepository> repository) : _repository(std::move(repository)) {}

    QCoro::Task<> init() { co_await _repository->initialize(); }

private:
    std::shared_ptr<IFirebaseRepository> _repository;
};

} // namespace siteshell
