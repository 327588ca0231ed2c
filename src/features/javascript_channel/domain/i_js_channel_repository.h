#pragma once

#include <QCoro/QCoroTask>

namespace siteshell {

/// A channel between the page's scripts and the program.
class IJsChannelRepository {
public:
    virtual ~IJsChannelRepository() = default;
    virtual QCoro::Task<> setUpChannel() = 0;
};

} // namespace siteshell
