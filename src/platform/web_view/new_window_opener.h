#pragma once
// The windows a page opens: the engine's request of a new window, the pop-ups the user allowed,
// and the rules that decide for a window's pages.

#include "platform/web_view/web_view.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

namespace siteshell::platform {

class InterceptingPage;

/// Opens the windows of one page: a separate web window in the same profile, keeping the opener,
/// hidden until its first address is allowed by the same decision as the page's own navigations.
class NewWindowOpener {
public:
    explicit NewWindowOpener(InterceptingPage &page);

    /// A page's request of a new window: the new window's page, or null when none is opened.
    QWebEnginePage *createWindow(QWebEnginePage::WebWindowType type);
    /// Opens `url` in a new window as if the page had opened it in answer to the user's click.
    void openWindowForTheUser(const QUrl &url);
    /// The page's first navigation was answered: its hidden window shows for an allowed one and
    /// goes for any other.
    void onMainFrameNavigationAnswered(bool allowed);

    /// Turns the engine's pop-up blocker off while the top document is of an allowed origin.
    void applyPopupPermission();
    static void allowPopupsFrom(const QUrl &url);
    static QStringList popupsAllowedOrigins();
    /// Blocks the pop-ups of `origin` again, in the pages open now too.
    static void forgetPopupsFrom(const QString &origin);

    static void setProgramRules(InterceptingPage *page);
    /// A page whose navigations are decided by the program's main page's rules.
    static InterceptingPage *withProgramRules(QObject *parent);

private:
    /// A page for a new window whose navigations `rules` decides; `opener` (when set) is the page
    /// that opened it and may fill its first document.
    static InterceptingPage *forNewWindow(QWebEngineProfile *profile, QPointer<InterceptingPage> rules,
                                          InterceptingPage *opener, bool inheritsPress = true);
    static QCoro::Task<NavigationActionPolicy> decideThroughRules(QPointer<InterceptingPage> page,
                                                                  QPointer<InterceptingPage> rules,
                                                                  NavigationAction action);
    /// Puts this new window's page into a hidden window, shown once its first navigation is allowed.
    QWidget *adoptIntoHiddenWindow();

    InterceptingPage &_page;
    /// The page that opened this page's window may fill it (with about:blank, data: or blob:
    /// content) until the window shows a document of its own.
    bool _openerMayFill = false;
    /// For a page made for a new window: the window, until its first navigation is answered.
    QPointer<QWidget> _pendingWindow;
};

} // namespace siteshell::platform
