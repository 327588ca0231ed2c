#pragma once
// The web view component's address value, and an address's text form.

#include <QString>
#include <QUrl>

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

} // namespace siteshell::platform
