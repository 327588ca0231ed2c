#pragma once
// The line above the page of a window other than the main one that says whose page it shows, so
// that a page cannot pose as another site's sign-in form: the host in full, a lock for https or a
// crossed lock for http, and a button that opens the address in the browser. It takes no typing.

#include <QUrl>
#include <QWidget>

class QLabel;

namespace siteshell::platform {

class IconButton;
class IconLabel;

class OriginLine final : public QWidget {
    Q_OBJECT
public:
    explicit OriginLine(QWidget *parent = nullptr);

    /// Shows the origin of `url`, the page's address.
    void setUrl(const QUrl &url);

    /// What the line says: the host with its port, or the scheme of an address without one.
    static QString originText(const QUrl &url);
    /// Whether the connection to `url` is encrypted (https).
    static bool isSecure(const QUrl &url) { return url.scheme() == u"https" || url.scheme() == u"wss"; }

    QString text() const;

private:
    QUrl _url;
    IconLabel *_secure;
    IconLabel *_notSecure;
    QLabel *_host;
    IconButton *_openInBrowser;
};

} // namespace siteshell::platform
