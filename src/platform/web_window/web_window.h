#pragma once
// A separate web window of the program: its own web view in the program's profile, the page title
// as window title, back, forward, reload and close, and the line that names the page's origin.

#include "platform/downloads/download_keeper.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineLoadingInfo;
class QWebEngineView;
class QWebEnginePage;

namespace siteshell::platform {
class InterceptingPage;
class OfflineView;
} // namespace siteshell::platform

namespace siteshell::platform {

class WebWindow : public QWidget, public PageRequestedWindow {
    Q_OBJECT
public:
    /// Opens `url` in a new window that deletes itself when closed; its navigations are decided
    /// by the rules of the program's main page.
    static WebWindow *open(const QUrl &url);

    /// A hidden window around `page`, a page the engine made for a page's request of a new
    /// window; the window takes the page and closes when the page asks it to.
    static WebWindow *adopt(InterceptingPage *page);

    /// Closes every web window (each page may still ask about leaving); hidden ones are deleted.
    static void closeAll();

    /// What the page menu's "Site settings…" does in these windows, given the page's address; the
    /// menu offers it only once this is set.
    static void setSiteSettingsOpener(std::function<void(const QUrl &page)> open);

    /// Shows the window once its page shows an address of its own: never for a navigation that
    /// turns out to be a download, nor for the empty page of `window.open('')`.
    void showOnceItHasAPage();

    QWebEngineView *view() const { return _view; }
    /// Whether a page has loaded in the window (one opened only for a download never does).
    bool showedAPage() const override { return _showedAPage; }

private:
    explicit WebWindow(InterceptingPage *page);
    /// A page that could not be reached shows our offline view in its place, tried again by itself.
    void showWhetherThePageIsUnreachable(const QWebEngineLoadingInfo &info);

    QWidget *_pageArea;
    QWebEngineView *_view;
    /// Made at the first load that fails.
    OfflineView *_offlineView = nullptr;
    bool _showedAPage = false;
};

/// Installs the web windows as the web view's way of opening separate windows.
void registerWebWindows();

} // namespace siteshell::platform
