#pragma once

#include "features/analytics/domain/i_analytics_repository.h"
#include "features/config/domain/i_config_repository.h"
#include "features/webview/domain/webview_event.h"
#include "features/webview/domain/webview_state.h"
#include "platform/state/state_holder.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace siteshell {

/// A text that does not parse as an address.
class UriFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Parses an address strictly; throws UriFormatError when it is not one. The empty text gives the empty address.
QUrl parseUri(const QString &text);

/// Parses an address that a person wrote (a configured link): spaces and other characters that
/// need escaping are escaped ("tel:+49 30 1234567"); throws UriFormatError when it still is not
/// one (a host with a space). The empty text gives the empty address.
QUrl parseLink(const QString &text);

/// The address text the screen starts with: the first default bottom-bar entry with a link when
/// the bar is enabled, otherwise `homeUrl`.
QString startAddressText(const std::shared_ptr<const Config> &config, const QString &homeUrl);

/// Owns the address the screen's web view is to show, and reports every address event to analytics.
class WebviewBloc : public platform::Bloc<WebviewBloc, WebviewEvent, WebviewState> {
public:
    WebviewBloc(std::shared_ptr<IConfigRepository> configRepository,
                std::shared_ptr<IAnalyticsRepository> analyticsRepository);

private:
    QCoro::Task<> onSetUrl(SetUrl event);
    QCoro::Task<> onLoadStarted(OnLoadStarted event);
    QCoro::Task<> onLoadStopped(OnLoadStopped event);
    QCoro::Task<> captureUrl(QString url);

    static QCoro::Task<> addStartAddress(QPointer<WebviewBloc> self, QCoro::Task<std::shared_ptr<const Config>> config);

    std::shared_ptr<IConfigRepository> _configRepository;
    std::shared_ptr<IAnalyticsRepository> _analyticsRepository;
};

} // namespace siteshell
