#pragma once
// How the web view opens separate windows without knowing the window that does it.

class QWidget;

namespace siteshell::platform {

class InterceptingPage;

/// Makes the program's separate web windows, for the pages' requests of new windows and for the
/// pop-ups that the user lets through. The program installs one at start-up; without one, no
/// page opens a window.
class WebWindowFactory {
public:
    virtual ~WebWindowFactory() = default;
    /// A hidden window that takes `page`, which the engine made for a page's request of a new window.
    virtual QWidget *adoptHidden(InterceptingPage *page) = 0;
    /// Shows `window` (made by adoptHidden) once its page shows an address of its own.
    virtual void showOnceItHasAPage(QWidget *window) = 0;
};

} // namespace siteshell::platform
