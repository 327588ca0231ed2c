/*
 * Turns a WebviewHeaderInit event into one load from the repository, and emits the result as the
 * new state.
 */
#include "features/webview_header/domain/webview_header_bloc.h"

#include <QPointer>

namespace siteshell {

WebviewHeaderBloc::WebviewHeaderBloc(std::shared_ptr<IConfigRepository> configRepository)
    : Bloc(WebviewHeaderState{}), _configRepository(std::move(configRepository))
{
    on<WebviewHeaderInit>(&WebviewHeaderBloc::onInit);
}

QCoro::Task<> WebviewHeaderBloc::onInit(WebviewHeaderInit)
{
    const QPointer<WebviewHeaderBloc> self(this);
    std::shared_ptr<const Config> config = co_await _configRepository->getConfig();
    // The bloc may be gone after the wait; a null result keeps the previous state, so the state's
    // config stays non-null.
    if (self && config) {
        emitState(WebviewHeaderState{std::move(config)});
    }
}

} // namespace siteshell
