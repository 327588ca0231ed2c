#pragma once

#include <QCoro/QCoroTask>

namespace siteshell {

/// The push-notification repository.
class IFirebaseRepository {
public:
    virtual ~IFirebaseRepository() = default;
    virtual QCoro::Task<> initialize() = 0;
};

} // namespace siteshell
