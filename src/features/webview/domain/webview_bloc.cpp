/*
 * Turns address events into the state the screen follows and into analytics calls. SetUrl alone
 * emits a new state; load starts and stops are reported without changing it. At construction the
 * bloc begins loading the configuration and later sends itself a SetUrl with the start address.
 */
#include "features/webview/domain/webview_bloc.h"

#include "features/webview/domain/address_parsing.h"
#include "features/webview/domain/home_address.h"
#include "platform/async/detached.h"

namespace siteshell {
namespace {

/// The text form of an address the web view may leave absent.
QString textForm(const std::optional<platform::WebUri> &url)
{
    return url ? url->toString() : QStringLiteral("null");
}

} // namespace

WebviewBloc::WebviewBloc(std::shared_ptr<IConfigRepository> configRepository,
                         std::shared_ptr<IAnalyticsRepository> analyticsRepository)
    : Bloc(WebviewState{}),
      _configRepository(std::move(configRepository)),
      _analyticsRepository(std::move(analyticsRepository))
{
    // The handlers are registered before the start address is requested, so its SetUrl finds one.
    on<SetUrl>(&WebviewBloc::onSetUrl);
    on<OnLoadStarted>(&WebviewBloc::onLoadStarted);
    on<OnLoadStopped>(&WebviewBloc::onLoadStopped);
    // The task runs detached, because a constructor cannot wait for the configuration.
    platform::startDetached(addStartAddress(QPointer(this), _configRepository->getConfig()));
}

QCoro::Task<> WebviewBloc::addStartAddress(QPointer<WebviewBloc> self,
                                           QCoro::Task<std::shared_ptr<const Config>> config)
{
    const std::shared_ptr<const Config> loaded = co_await std::move(config);
    const QUrl start = parseLink(startAddressText(loaded, homeAddress()));
    // The bloc may have been destroyed while the configuration loaded; the QPointer is then null
    // and the address is dropped.
    if (self) {
        self->add(SetUrl{start});
    }
}

QCoro::Task<> WebviewBloc::onSetUrl(SetUrl event)
{
    // The screen sees the new address however the analytics call ends.
    emitState(WebviewState{event.url});
    co_await captureUrl(platform::addressText(event.url));
}

QCoro::Task<> WebviewBloc::onLoadStarted(OnLoadStarted event)
{
    co_await captureUrl(textForm(event.url));
}

QCoro::Task<> WebviewBloc::onLoadStopped(OnLoadStopped event)
{
    co_await captureUrl(textForm(event.url));
}

QCoro::Task<> WebviewBloc::captureUrl(QString url)
{
    QVariantMap properties{{QStringLiteral("url"), url}};
    co_await _analyticsRepository->capture(std::move(properties));
}

} // namespace siteshell
