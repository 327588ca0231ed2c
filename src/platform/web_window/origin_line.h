#pragma once
// The line above the page of a window other than the main one that says whose page it shows, so
// that a page cannot pose as another site's sign-in form: the host (one too long for the line
// loses its start, never its end; the tooltip and the accessible name hold it in full), a lock for
// https or a crossed lock for http, and a button that opens the address in the browser. It takes
// no typing.

#include <QUrl>
#include <QWidget>

namespace siteshell::platform {

class ElidedLabel;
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

    /// What the line shows of the origin now (shortened when the line is too narrow for it).
    QString text() const;

private:
    QUrl _url;
    IconLabel *_secure;
    IconLabel *_notSecure;
    ElidedLabel *_host;
    IconButton *_openInBrowser;
};

} // namespace siteshell::platform
