#pragma once
// The right-click menu of a page, for a program that shows one site: what the user can do with a
// link, an image, selected text, a text field or the page, and nothing of a general browser's
// (no page source, no inspector, no new tabs).

#include <QString>

#include <functional>

class QMenu;
class QUrl;
class QWebEngineView;
class QWidget;

namespace siteshell::platform {

/// The page's own actions, which the screen carries out as its chrome does.
struct PageMenuActions {
    std::function<void()> back;
    std::function<void()> forward;
    std::function<void()> print;
    std::function<void()> saveAsPdf;
    /// Opens the settings of the page's site; the menu offers it only when set.
    std::function<void()> siteSettings;
};

/// The menu for the view's last context-menu request, or nothing when there is none.
QMenu *buildPageContextMenu(QWebEngineView *view, const PageMenuActions &actions, QWidget *parent);

/// Gives `view` this menu on right-click (a page that handles right-click itself keeps its own),
/// and the print keys and the page's `window.print()`.
void installPageMenuAndPrinting(QWebEngineView *view, PageMenuActions actions);

/// What the menu offers for a link: only web links are opened in the browser or saved; a script
/// link is never run from the menu (its text may be copied); a link of any other scheme is
/// opened as a click on it would be, through the routing rules and their question.
struct LinkMenuActions {
    bool open = false;
    bool openInBrowser = false;
    bool copy = false;
    bool save = false;
};
LinkMenuActions linkMenuActions(const QUrl &link);

/// The address that searches the web for `text` in the user's browser.
QString webSearchAddress(const QString &text);

} // namespace siteshell::platform
