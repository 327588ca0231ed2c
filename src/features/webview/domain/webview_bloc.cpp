#include "features/webview/domain/webview_bloc.h"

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

QUrl parseUri(const QString &text)
{
    if (text.isEmpty()) {
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        throw UriFormatError("Invalid URI \"" + text.toStdString() + "\": " + url.errorString().toStdString());
    }
    return url;
}

QUrl parseLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) {
        throw UriFormatError("Invalid URI \"" + text.toStdString() + "\": " + url.errorString().toStdString());
    }
    return url;
}

QString startAddressText(const std::shared_ptr<const Config> &config, const QString &homeUrl)
{
    // Here an absent enable_bottom_bar counts as false (the bar itself shows when it is absent).
    const bool barTakesPart = config && config->navBottomBar && config->navBottomBar->enable_bottom_bar.value_or(false);
    if (barTakesPart && config->navBottomBar->menu) {
        for (const MenuItem &item : *config->navBottomBar->menu) {
            if (item.is_default.value_or(false) && item.link) {
                return *item.link;
            }
        }
    }
    return homeUrl;
}

WebviewBloc::WebviewBloc(std::shared_ptr<IConfigRepository> configRepository,
                         std::shared_ptr<IAnalyticsRepository> analyticsRepository)
    : Bloc(WebviewState{}),
      _configRepository(std::move(configRepository)),
      _analyticsRepository(std::move(analyticsRepository))
{
    on<SetUrl>(&WebviewBloc::onSetUrl);
    on<OnLoadStarted>(&WebviewBloc::onLoadStarted);
    on<OnLoadStopped>(&WebviewBloc::onLoadStopped);
    platform::startDetached(addStartAddress(QPointer(this), _configRepository->getConfig()));
}

QCoro::Task<> WebviewBloc::addStartAddress(QPointer<WebviewBloc> self, QCoro::Task<std::shared_ptr<const Config>> config)
{
    const std::shared_ptr<const Config> loaded = co_await std::move(config);
    const QUrl start = parseLink(startAddressText(loaded, homeAddress()));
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
