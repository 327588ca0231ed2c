#pragma once

#include <QCoro/QCoroTask>
#include <QVariantMap>

namespace siteshell {

/// Where the program reports the page addresses it handles.
class IAnalyticsRepository {
public:
    virtual ~IAnalyticsRepository() = default;
    /// Reports one analytics event with `properties`.
    virtual QCoro::Task<> capture(QVariantMap properties) = 0;
};

} // namespace siteshell
