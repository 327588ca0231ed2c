#pragma once
// A separate web window of the program: its own web view in the program's profile, the page title
// as window title, and back, forward, reload and close.

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace siteshell::platform {

class WebWindow : public QWidget {
    Q_OBJECT
public:
    /// Opens `url` in a new window that deletes itself when closed.
    static WebWindow *open(const QUrl &url);

    QWebEngineView *view() const { return _view; }

private:
    explicit WebWindow(const QUrl &url);

    QWebEngineView *_view;
};

} // namespace siteshell::platform
