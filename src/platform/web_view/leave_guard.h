#pragma once
// Closing a window gives its page the chance to ask whether to leave (`beforeunload`). A page
// whose process is gone or that does not answer cannot keep the window open.

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace siteshell::platform {

class InterceptingPage;

class LeaveGuard final : public QObject {
    Q_OBJECT
public:
    /// Whether the page may close its window by itself (`window.close()`), or only by agreeing
    /// to a close that the user asked for.
    enum class PageMayClose { always, onlyWhenAsked };

    /// How long a page may take to answer before the window closes without it.
    static constexpr int kNoAnswerMs = 4000;
    /// How often a close that the page has not taken up yet is asked again (the engine drops a
    /// request that comes while it is still finishing the page's last answer).
    static constexpr int kAskAgainMs = 200;

    /// Guards the closing of `window`, which shows `page`; the guard lives as long as the page.
    static void watch(QWidget *window, InterceptingPage *page, PageMayClose pageMayClose);

    /// Whether closing a guarded window asks its page first (the default). Off while the program
    /// ends because the system asks it to (shutdown, logout): nobody is there to answer.
    static void setAskingPages(bool asking);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LeaveGuard(QWidget *window, InterceptingPage *page, PageMayClose pageMayClose);
    void onPageAskedToClose();
    void onAskAgain();
    void onNoAnswer();
    void closeNow();

    QPointer<QWidget> _window;
    InterceptingPage *_page;
    PageMayClose _pageMayClose;
    bool _waitingForPage = false;
    bool _agreed = false;
    QTimer _noAnswer;
    QTimer _askAgain;
};

} // namespace siteshell::platform
