#include "platform/web_view/leave_guard.h"

#include "platform/web_view/intercepting_page.h"

#include <QEvent>

namespace siteshell::platform {
namespace {

bool askingPages = true;

} // namespace

void LeaveGuard::setAskingPages(bool asking)
{
    askingPages = asking;
}

void LeaveGuard::watch(QWidget *window, InterceptingPage *page, PageMayClose pageMayClose)
{
    new LeaveGuard(window, page, pageMayClose);
}

LeaveGuard::LeaveGuard(QWidget *window, InterceptingPage *page, PageMayClose pageMayClose)
    : QObject(page), _window(window), _page(page), _pageMayClose(pageMayClose)
{
    window->installEventFilter(this);
    _noAnswer.setSingleShot(true);
    connect(&_noAnswer, &QTimer::timeout, this, &LeaveGuard::onNoAnswer);
    _askAgain.setInterval(kAskAgainMs);
    connect(&_askAgain, &QTimer::timeout, this, &LeaveGuard::onAskAgain);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &LeaveGuard::onPageAskedToClose);
    connect(page, &InterceptingPage::leaveRefused, this, [this] {
        _waitingForPage = false;
        _noAnswer.stop();
        _askAgain.stop();
    });
    connect(page, &InterceptingPage::closeForcedDuringDialog, this, &LeaveGuard::closeNow);
}

bool LeaveGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window || event->type() != QEvent::Close) {
        return QObject::eventFilter(watched, event);
    }
    // Agreed, asked again while the page has not answered, its process is gone, or the program
    // is ending without asking: the user wins. Everything this close set is reset, so that a
    // window that is only hidden asks again.
    if (_agreed || _waitingForPage || !_page->hasLiveProcess() || !askingPages) {
        _agreed = false;
        _waitingForPage = false;
        _noAnswer.stop();
        _askAgain.stop();
        _page->endClosing();
        return QObject::eventFilter(watched, event);
    }
    event->ignore();
    _waitingForPage = true;
    _noAnswer.start(kNoAnswerMs);
    _askAgain.start();
    _page->askToLeave();
    return true;
}

void LeaveGuard::onAskAgain()
{
    // The engine ignores a request to close while it still finishes the page's last answer
    // ("Stay" a moment ago), and says nothing: the page is asked again until it asks the user or
    // agrees. Once it has asked, it is not asked again: the question comes once.
    if (!_waitingForPage || !_page->isLeaveRequestPending()) {
        _askAgain.stop();
        return;
    }
    _page->askToLeave();
}

void LeaveGuard::onPageAskedToClose()
{
    // A page that was not opened by another page closes its window only by agreeing to leave.
    if (_waitingForPage || _pageMayClose == PageMayClose::always) {
        closeNow();
    }
}

void LeaveGuard::onNoAnswer()
{
    if (_page->isAskingToLeave()) {
        _noAnswer.start(kNoAnswerMs); // the user is still deciding
        return;
    }
    closeNow();
}

void LeaveGuard::closeNow()
{
    _noAnswer.stop();
    _askAgain.stop();
    _agreed = true;
    if (_window) {
        _window->close();
    }
}

} // namespace siteshell::platform
