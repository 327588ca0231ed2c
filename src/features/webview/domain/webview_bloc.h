/*
 * Declares the state holder between the configuration, the web view's load events and analytics.
 * Each event type has its own coroutine handler, and all three pass their address text to
 * captureUrl().
 */
#pragma once

#include "features/analytics/domain/i_analytics_repository.h"
#include "features/config/domain/i_config_repository.h"
#include "features/webview/domain/webview_event.h"
#include "features/webview/domain/webview_state.h"
#include "platform/state/state_holder.h"

#include <QPointer>

#include <memory>

namespace siteshell {

/// Owns the address the screen's web view is to show, and reports every address event to analytics.
class WebviewBloc : public platform::Bloc<WebviewBloc, WebviewEvent, WebviewState> {
public:
    WebviewBloc(std::shared_ptr<IConfigRepository> configRepository,
                std::shared_ptr<IAnalyticsRepository> analyticsRepository);

private:
    QCoro::Task<> onSetUrl(SetUrl event);
    QCoro::Task<> onLoadStarted(OnLoadStarted event);
    QCoro::Task<> onLoadStopped(OnLoadStopped event);
    // The text is taken by value, so it outlives the caller's argument while the coroutine is
    // suspended.
    QCoro::Task<> captureUrl(QString url);

    // Static, with a guarded pointer in place of `this`, because the bloc can be gone when the
    // configuration arrives.
    static QCoro::Task<> addStartAddress(QPointer<WebviewBloc> self, QCoro::Task<std::shared_ptr<const Config>> config);

    std::shared_ptr<IConfigRepository> _configRepository;
    std::shared_ptr<IAnalyticsRepository> _analyticsRepository;
};

} // namespace siteshell
