#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <utility>

namespace siteshell::platform {

/// An address's text form: the address as written, with its escapes kept ("a%20b", never "a b"),
/// so that the text parses back to the same address.
inline QString addressText(const QUrl &url)
{
    return QString::fromUtf8(url.toEncoded());
}

/// The web view component's address value: compared by its text.
class WebUri {
public:
    WebUri() = default;
    explicit WebUri(QUrl url) : _url(std::move(url)), _text(addressText(_url)) {}

    const QUrl &url() const { return _url; }
    QString scheme() const { return _url.scheme(); }
    /// The text form, made once: pages' histories print and compare it at every load.
    const QString &toString() const { return _text; }

    friend bool operator==(const WebUri &a, const WebUri &b) { return a._text == b._text; }

private:
    QUrl _url;
    QString _text;
};

/// How a page asked for the window whose first navigation is decided: the engine's kind of window
/// (a link's new tab, background tab or window; a script's pop-up with its own size), and whether
/// a script opened it with `window.open`, keeping its opener to talk to.
struct NewWindowRequest {
    enum class Kind { tab, backgroundTab, window, popup };
    Kind kind = Kind::tab;
    bool openedByScript = false;
};

/// What the page asks to navigate to, as the component reports it to the URL-loading decision.
struct NavigationAction {
    enum class Kind { linkClicked, typed, formSubmitted, backForward, reload, redirect, other };

    /// Absent when the engine reports no address.
    std::optional<WebUri> url;
    bool isForMainFrame = true;
    Kind kind = Kind::other;
    /// Whether the user pressed a key or a mouse button in the page a moment before (for an
    /// address that could go to another application: a press that no launch has used yet).
    bool hasUserActivation = false;
    /// The address of the page in which the user followed a link; absent for every other
    /// navigation (a redirect, a frame's, a script's), whose origin the engine does not tell.
    std::optional<QUrl> initiatorOrigin = {};
    /// The window that shows the page, where a question about the navigation belongs; null
    /// when the page has none (yet).
    QPointer<QWidget> window = {};
    /// For the first navigation of a window that a page asked for: how it asked.
    std::optional<NewWindowRequest> newWindow = {};
};

enum class NavigationActionPolicy { cancel, allow };

/// A server certificate that the engine did not accept.
struct ServerTrustChallenge {
    QUrl url;
    QString error;

    /// "ServerTrustChallenge(url: https://127.0.0.1:8443/, error: The certificate authority is invalid.)".
    QString toString() const
    {
        return QStringLiteral("ServerTrustChallenge(url: %1, error: %2)").arg(addressText(url), error);
    }
};

enum class ServerTrustAuthResponseAction { cancel, proceed };

/// A failed load, as reported to the error callback.
struct WebResourceRequest {
    QUrl url;
    bool isForMainFrame = true;
};
struct WebResourceError {
    /// Why: the site could not be reached (no connection, no answer, no such host), its
    /// certificate was refused, the server answered with an error page of its own, or the load
    /// was given up on purpose (a stop, a download, a navigation replaced by another).
    enum class Kind { network, certificate, httpStatus, aborted, other };

    int code = 0;
    QString description;
    Kind kind = Kind::other;
};

} // namespace siteshell::platform
