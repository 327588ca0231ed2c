#pragma once
// The web view component over Qt WebEngine: a view of the program's page that reports its loads,
// asks the screen's decisions and carries out the controller's commands.

#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/page_load.h"
#include "platform/web_view/web_view.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEnginePermission>

class QWebEngineCertificateError;
class QWebEngineLoadingInfo;

class QWebEngineView;

namespace siteshell::platform {

class FindBar;
class FullScreenNotice;
class QuestionBar;

class QtWebView final : public QWidget, private WebViewController {
    Q_OBJECT
public:
    QtWebView(std::optional<QUrl> initialUrl, WebViewCallbacks callbacks, QWidget *parent);

    QWebEngineView *view() const { return _view; }
    WebViewController *controller() { return this; }

    ~QtWebView() override;

    /// Zooms one step in (`direction` > 0) or out (< 0), or back to 100 % (0), and remembers it.
    void changeZoom(int direction);

Q_SIGNALS:
    /// The answer given to the page for a permission request.
    void permissionAnswered(const QUrl &origin, QWebEnginePermission::PermissionType type, bool granted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // WebViewController
    QCoro::Task<> loadUrl(QUrl url) override;
    QCoro::Task<> reload() override;
    QCoro::Task<> goBack() override;
    QCoro::Task<> goForward() override;
    QCoro::Task<bool> canGoBack() override;
    QCoro::Task<bool> canGoForward() override;
    QCoro::Task<std::optional<QString>> getTitle() override;
    void dispose() override;

    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onPopupBlocked(const QUrl &url);
    void onMainFrameNavigationAnswered(const QUrl &url, bool allowed);
    /// Passes the load's reports on to the screen; `ending` is the engine's word on a load that ended.
    void tell(const PageLoad::Reports &reports, const QWebEngineLoadingInfo *ending = nullptr);
    void onUrlChanged();
    void onCertificateError(const QWebEngineCertificateError &error);
    void onPermissionRequested(QWebEnginePermission permission);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    static QCoro::Task<> askForFullScreen(QPointer<QtWebView> self, QUrl frameOrigin);
    /// The page's full screen takes the window, its chrome hidden, with the notice naming `origin`.
    void takeTheWindow(const QUrl &origin);
    void giveTheWindowBack();
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status);
    void addShortcuts();
    void placeFindBar();
    static QCoro::Task<> applySavedZoom(QPointer<QtWebView> self);
    static QCoro::Task<> rememberZoom(double factor);
    static QCoro::Task<> answerCertificate(QPointer<QtWebView> self, QWebEngineCertificateError error);
    static QCoro::Task<> answerPermission(QPointer<QtWebView> self, QWebEnginePermission permission);

    WebViewCallbacks _callbacks;
    QWebEngineView *_view = nullptr;
    InterceptingPage *_page = nullptr;
    FindBar *_findBar = nullptr;
    /// Says which origin took the screen and how to leave, for a few seconds after it did.
    FullScreenNotice *_fullScreenNotice = nullptr;
    /// The question whether a frame of another origin may take the window, while it is asked.
    QPointer<QuestionBar> _fullScreenQuestion;
    bool _disposed = false;
    QPointer<QWidget> _guardedWindow;
    /// The window's state before the page went full screen, restored when it leaves.
    Qt::WindowStates _stateBeforeFullScreen;
    /// When the page process last died, to reload by itself only once in a short time.
    QElapsedTimer _sinceLastCrash;
    bool _isLoading = false;
    /// The engine shows an element of the page in full screen (within the view, until the window
    /// is taken too).
    bool _pageIsFullScreen = false;
    bool _windowTakenByPage = false;
    /// The first address, loaded once the window around the view is built.
    std::optional<QUrl> _pendingFirstLoad;
    /// The page's load as the screen hears of it: named by the document it shows.
    PageLoad _load;
    QTimer _commitSettling;
    bool _contentVisibleReported = false;
};

} // namespace siteshell::platform
