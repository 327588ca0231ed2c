#pragma once
// The two analytics repositories: over the product-analytics client, and one that does nothing.

#include "features/analytics/domain/i_analytics_repository.h"
#include "platform/analytics/posthog_client.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace siteshell {

class AnalyticsRepository final : public IAnalyticsRepository {
public:
    /// The name under which page addresses are sent.
    static constexpr char16_t kEventName[] = u"page_view";

    explicit AnalyticsRepository(std::shared_ptr<platform::PosthogClient> client) : _client(std::move(client)) {}

    QCoro::Task<> capture(QVariantMap properties) override;

    const std::shared_ptr<platform::PosthogClient> &client() const { return _client; }

private:
    std::shared_ptr<platform::PosthogClient> _client;
};

class StubAnalyticsRepository final : public IAnalyticsRepository {
public:
    QCoro::Task<> capture(QVariantMap properties) override;
};

/// Supplies the product-analytics client, set up and ready, for the registry.
class PosthogModule {
public:
    QCoro::Task<std::shared_ptr<platform::PosthogClient>> posthog();
};

} // namespace siteshell
