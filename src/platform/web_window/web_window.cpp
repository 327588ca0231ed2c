/*
 * Builds windows around a web page, either one opened for an address or one that the engine made
 * for another page's request. Both ways end in the same constructor, which lays out toolbar,
 * origin line and page area and connects the page's signals to them. An adopted window stays
 * hidden until showOnceItHasAPage() has been called and the page has an address of its own. Load
 * results go to one handler, which covers the page area with the offline view on certain failures
 * and restores the page's title after a success.
 */
#include "platform/web_window/web_window.h"

#include "platform/plugins/active_implementation.h"
#include "platform/ui/host_text.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/theme.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/leave_guard.h"
#include "platform/web_view/offline_view.h"
#include "platform/web_view/page_context_menu.h"
#include "platform/web_view/unreachable_sentence.h"
#include "platform/web_view/web_window_factory.h"
#include "platform/web_window/origin_line.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

/// The empty page of a new window (no address yet, or about:blank) is not a page of its own.
bool isAPage(const QUrl &url)
{
    return !url.isEmpty() && url.scheme() != u"about";
}

class WebWindows final : public WebWindowFactory {
public:
    QWidget *adoptHidden(InterceptingPage *page) override { return WebWindow::adopt(page); }
    void showOnceItHasAPage(QWidget *window) override
    {
        // The factory interface deals in plain widgets, so the type is recovered here. Null or a
        // widget of another class is ignored.
        if (auto *webWindow = qobject_cast<WebWindow *>(window)) {
            webWindow->showOnceItHasAPage();
        }
    }
};

} // namespace

namespace {

// Holds the one function that all web windows share. The constructor reads it, so windows built
// before it is set keep a menu without the entry.
std::function<void(const QUrl &)> &siteSettingsOpener()
{
    static std::function<void(const QUrl &)> open;
    return open;
}

} // namespace

void WebWindow::setSiteSettingsOpener(std::function<void(const QUrl &page)> open)
{
    siteSettingsOpener() = std::move(open);
}

WebWindow *WebWindow::open(const QUrl &url)
{
    // No page opened it: the program's rules decide where its navigations go.
    auto *window = new WebWindow(InterceptingPage::withProgramRules(nullptr));
    // The address stands in as title until the page reports its own.
    window->setWindowTitle(url.toString());
    window->_view->load(url);
    window->show();
    return window;
}

void WebWindow::showOnceItHasAPage()
{
    const auto showIfItHasAPage = [this] {
        // Both signals below run this check, and they can come again with later navigations. The
        // visibility test makes it do nothing once the window is shown, and the address test
        // leaves an empty page's window hidden.
        if (!isVisible() && isAPage(_view->page()->url())) {
            show();
        }
    };
    connect(_view->page(), &QWebEnginePage::urlChanged, this, showIfItHasAPage);
    connect(_view->page(), &QWebEnginePage::loadFinished, this, showIfItHasAPage);
}

void WebWindow::closeAll()
{
    // The list is a copy, so windows that go away do not disturb the loop.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<WebWindow *>(widget)) {
            if (window->isVisible()) {
                window->close();
            } else {
                // deleteLater() sends no close event, so a window the user never saw goes without
                // the handling that a close would start.
                window->deleteLater();
            }
        }
    }
}

WebWindow *WebWindow::adopt(InterceptingPage *page)
{
    return new WebWindow(page);
}

WebWindow::WebWindow(InterceptingPage *page)
{
    setObjectName(QStringLiteral("webWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 720);
    useLightTheme(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *toolbar = new QWidget;
    toolbar->setFixedHeight(48);
    auto *buttons = new QHBoxLayout(toolbar);
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(0);
    const QColor iconColor = QColor::fromRgba(colors::icon);
    auto *back = new IconButton(MaterialIcon::arrow_back, iconColor);
    auto *forward = new IconButton(MaterialIcon::arrow_forward, iconColor);
    auto *reload = new IconButton(MaterialIcon::update, iconColor);
    auto *close = new IconButton(MaterialIcon::close, iconColor);
    back->setObjectName(QStringLiteral("webWindowBack"));
    forward->setObjectName(QStringLiteral("webWindowForward"));
    reload->setObjectName(QStringLiteral("webWindowReload"));
    close->setObjectName(QStringLiteral("webWindowClose"));
    back->setAccessibleName(QStringLiteral("Back"));
    forward->setAccessibleName(QStringLiteral("Forward"));
    reload->setAccessibleName(QStringLiteral("Reload"));
    close->setAccessibleName(QStringLiteral("Close window"));
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(reload);
    buttons->addStretch();
    buttons->addWidget(close);
    column->addWidget(toolbar);
    // Whose page this is, always in sight: a pop-up could otherwise pose as any site.
    auto *origin = new OriginLine;
    column->addWidget(origin);

    // The page's place, where our offline view covers the engine's error page.
    _pageArea = new QWidget;
    auto *pageColumn = new QVBoxLayout(_pageArea);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    _view = new QWebEngineView(_pageArea);
    // setPage() does not take ownership of a page. With the view as parent, the page is deleted
    // together with the window.
    page->setParent(_view);
    _view->setPage(page);
    page->watchUserInput(_view);
    PageMenuActions menuActions;
    if (const auto &openSiteSettings = siteSettingsOpener()) {
        // The action gets its own copy of the function and a guarded pointer to the view, so it
        // does nothing if it is triggered after the view is gone. The address is read at the
        // click, not when the menu is set up.
        menuActions.siteSettings = [view = QPointer(_view), openSiteSettings] {
            if (view) {
                openSiteSettings(view->page()->url());
            }
        };
    }
    installPageMenuAndPrinting(_view, std::move(menuActions));
    pageColumn->addWidget(_view);
    column->addWidget(_pageArea, 1);

    connect(back, &IconButton::clicked, _view, &QWebEngineView::back);
    connect(forward, &IconButton::clicked, _view, &QWebEngineView::forward);
    connect(reload, &IconButton::clicked, _view, &QWebEngineView::reload);
    connect(close, &IconButton::clicked, this, &QWidget::close);
    connect(_view, &QWebEngineView::titleChanged, this, [this](const QString &title) {
        // While the offline view holds an unreachable address, the host stays as window title.
        if (!_offlineView || !_offlineView->unreachableUrl()) {
            setWindowTitle(title); // not the title of the engine's error page
        }
    });
    connect(page, &QWebEnginePage::loadingChanged, this, &WebWindow::showWhetherThePageIsUnreachable);
    connect(page, &QWebEnginePage::urlChanged, origin, &OriginLine::setUrl);
    // An empty page (the start of `window.open('')`) is not yet a page of the window.
    connect(page, &QWebEnginePage::loadFinished, this,
            [this, page](bool ok) { _showedAPage = _showedAPage || (ok && isAPage(page->url())); });
    LeaveGuard::watch(this, page, LeaveGuard::PageMayClose::always);
}

void WebWindow::showWhetherThePageIsUnreachable(const QWebEngineLoadingInfo &info)
{
    // The engine's error page can itself finish as a successful load, so it is excluded: otherwise
    // it would take the offline view away. Without an offline view there is nothing to undo, and a
    // success leaves at the next test.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !info.isErrorPage() && _offlineView) {
        _offlineView->pageLoaded();
        // The title may have changed while the titleChanged handler was ignoring it, so it is read
        // again here, after pageLoaded().
        setWindowTitle(_view->title());
        return;
    }
    // Started and stopped loads also arrive here and change nothing.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
        return;
    }
    // Comes before the failure is judged, so an existing offline view learns that its attempt is
    // over even when this failure has no sentence of its own.
    if (_offlineView) {
        _offlineView->attemptEnded();
    }
    const WebResourceError error{info.errorCode(), info.errorString(),
                                 failureKind(info.errorDomain(), info.errorCode())};
    const std::optional<QString> sentence = unreachableSentence(error);
    if (!sentence) {
        return;
    }
    // Created and connected once, then reused for later failures; a second connection would load
    // the address twice for one try.
    if (!_offlineView) {
        _offlineView = new OfflineView(_pageArea);
        connect(_offlineView, &OfflineView::tryAgain, _view, qOverload<const QUrl &>(&QWebEngineView::load));
    }
    // The view names the site whose page this was: in a window of ours it may be another site.
    const QString host = hostText(info.url());
    // The view's title wraps, but a long host would still push its end out of sight.
    constexpr qsizetype kMostHostCharacters = 48;
    _offlineView->showProblem(elidedHost(host, kMostHostCharacters), *sentence, info.url(),
                              error.kind == WebResourceError::Kind::network);
    // The window title gets the whole host, not the shortened one.
    setWindowTitle(host);
}

void registerWebWindows()
{
    // One object serves the whole program; it keeps no state of its own.
    ActiveImplementation<WebWindowFactory>::install(std::make_shared<WebWindows>());
}

} // namespace siteshell::platform
