// The web view's window-level features: the page's full screen, recovery from a crashed page,
// zoom, find in page, and the window's guard against leaving a page unasked.

#include "platform/web_view/qt_web_view.h"

#include "platform/async/detached.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/ui/covered_page.h"
#include "platform/ui/host_text.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/question_bar.h"
#include "platform/ui/shortcuts.h"
#include "platform/web_view/find_bar.h"
#include "platform/web_view/full_screen_notice.h"
#include "platform/web_view/leave_guard.h"
#include "platform/web_view/page_zoom.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEngineView>
#include <QWheelEvent>

namespace siteshell::platform {

void QtWebView::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    // The engine takes no late answer (a request left open blocks every later one of the page),
    // so each request is accepted: the element then fills the view. The top document takes the
    // window with it, as in a browser; a frame of another origin (an advertisement, an embedded
    // player) only once the user allows it, and meanwhile the chrome and the question stay.
    request.accept();
    if (!request.toggleOn()) {
        _pageIsFullScreen = false;
        QCoreApplication::instance()->removeEventFilter(this);
        if (_fullScreenQuestion) {
            _fullScreenQuestion->deleteLater(); // nothing left to answer
        }
        giveTheWindowBack();
        return;
    }
    const bool alreadyOn = std::exchange(_pageIsFullScreen, true);
    // Escape reaches the page's renderer first, so it is watched for at the application.
    QCoreApplication::instance()->installEventFilter(this);
    const QUrl origin = request.origin();
    if (alreadyOn || _windowTakenByPage) {
        return;
    }
    if (origin.host().isEmpty()) {
        // A frame without an origin of its own (srcdoc, data:) that could be named: it does not
        // take the window, and it leaves full screen at once.
        _page->triggerAction(QWebEnginePage::ExitFullScreen);
    } else if (sameOrigin(origin, _page->url())) {
        takeTheWindow(origin);
    } else if (!_fullScreenQuestion) {
        startDetached(askForFullScreen(QPointer(this), origin));
    }
}

QCoro::Task<> QtWebView::askForFullScreen(QPointer<QtWebView> self, QUrl frameOrigin)
{
    self->_fullScreenQuestion =
        QuestionBar::show(self, hostText(frameOrigin) + u", a frame in this page, wants to fill the whole screen",
                          {{QStringLiteral("allowFullScreen"), QStringLiteral("Allow")},
                           {QStringLiteral("blockFullScreen"), QStringLiteral("Block")}});
    const QuestionBar::Answer answer = co_await QuestionBar::answerOf(self->_fullScreenQuestion);
    if (!self || !self->_pageIsFullScreen || self->_disposed) {
        co_return; // the page left full screen meanwhile, or its view is gone
    }
    if (answer.button == u"allowFullScreen") {
        self->takeTheWindow(frameOrigin);
    } else {
        self->_page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
}

void QtWebView::takeTheWindow(const QUrl &origin)
{
    _windowTakenByPage = true;
    QWidget *top = window();
    _stateBeforeFullScreen = top->windowState();
    top->setWindowState(_stateBeforeFullScreen | Qt::WindowFullScreen);
    if (!_fullScreenNotice) {
        _fullScreenNotice = new FullScreenNotice(this);
    }
    _fullScreenNotice->showFor(origin);
    if (_callbacks.onFullScreenChanged) {
        _callbacks.onFullScreenChanged(true);
    }
}

void QtWebView::giveTheWindowBack()
{
    if (!std::exchange(_windowTakenByPage, false)) {
        return;
    }
    window()->setWindowState(_stateBeforeFullScreen);
    if (_fullScreenNotice) {
        _fullScreenNotice->hide();
    }
    if (_callbacks.onFullScreenChanged) {
        _callbacks.onFullScreenChanged(false);
    }
}

void QtWebView::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (status == QWebEnginePage::NormalTerminationStatus || _disposed) {
        return;
    }
    constexpr qint64 kCrashLoopWindowMs = 30'000;
    const bool crashedJustBefore = _sinceLastCrash.isValid() && _sinceLastCrash.elapsed() < kCrashLoopWindowMs;
    _sinceLastCrash.start();
    if (!crashedJustBefore) {
        // Reload once by itself; a page that dies again soon waits for the user, so it cannot loop.
        // (Not the user's reload: a page stopped from asking for a password stays stopped.)
        _page->QWebEnginePage::triggerAction(QWebEnginePage::Reload);
        MessageBar::show(this, QStringLiteral("The page stopped working and was reloaded"));
        return;
    }
    MessageBar::showWithAction(this, QStringLiteral("The page stopped working"), QStringLiteral("Reload"),
                               [page = QPointer<QWebEnginePage>(_page)] {
                                   if (page) {
                                       page->triggerAction(QWebEnginePage::Reload);
                                   }
                               });
}

void QtWebView::addShortcuts()
{
    // Anywhere in the window: the user may have clicked the chrome around the page last.
    addShortcut(
        this, {QKeySequence::Find},
        [this] {
            // Made at its first use: a line edit lays its text out (and loads its font) when made.
            if (!_findBar) {
                _findBar = new FindBar(_page, this);
                // Typing a search while a page animates must not repaint the bar with each frame.
                CoveredPage::of(_view)->addCover(_findBar, CoverShape::roundedRectangle, FindBar::kCornerRadius);
            }
            placeFindBar();
            _findBar->open();
        },
        Qt::WindowShortcut);
    addShortcut(
        this, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence::ZoomIn},
        [this] { changeZoom(1); }, Qt::WindowShortcut);
    addShortcut(
        this, {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence::ZoomOut}, [this] { changeZoom(-1); },
        Qt::WindowShortcut);
    addShortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { changeZoom(0); }, Qt::WindowShortcut);
}

void QtWebView::changeZoom(int direction)
{
    if (_disposed) {
        return;
    }
    const double factor = direction == 0 ? 1.0 : nextZoomFactor(_page->zoomFactor(), direction);
    _page->setZoomFactor(factor);
    MessageBar::show(this, u"Zoom " + QString::number(qRound(factor * 100)) + u'%');
    startDetached(rememberZoom(factor));
}

QCoro::Task<> QtWebView::applySavedZoom(QPointer<QtWebView> self)
{
    const std::shared_ptr<SharedPreferences> preferences = co_await SharedPreferences::getInstance();
    const std::optional<double> saved = preferences->getDouble(kPageZoomPreference);
    if (saved && self && !self->_disposed) {
        self->_page->setZoomFactor(validZoomFactor(*saved));
    }
}

QCoro::Task<> QtWebView::rememberZoom(double factor)
{
    const std::shared_ptr<SharedPreferences> preferences = co_await SharedPreferences::getInstance();
    co_await preferences->setDouble(kPageZoomPreference, factor);
}

void QtWebView::placeFindBar()
{
    if (_findBar) {
        _findBar->move(width() - _findBar->width() - 16, 8);
    }
}

void QtWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFindBar();
    if (_fullScreenNotice) {
        _fullScreenNotice->place();
    }
}

void QtWebView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_guardedWindow != window()) {
        _guardedWindow = window();
        LeaveGuard::watch(window(), _page, LeaveGuard::PageMayClose::onlyWhenAsked);
    }
}

bool QtWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view && event->type() == QEvent::ChildAdded) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            child->installEventFilter(this);
        }
    }
    if (event->type() == QEvent::Wheel && watched != _view && watched->parent() == _view) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            if (const int delta = wheel->angleDelta().y(); delta != 0) {
                changeZoom(delta > 0 ? 1 : -1);
            }
            return true;
        }
    }
    // Escape belongs to the page, except that it ends the page's full screen.
    if (_pageIsFullScreen && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && target->window() == window()) {
            _page->triggerAction(QWebEnginePage::ExitFullScreen);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace siteshell::platform
