#pragma once
// A server certificate that the engine did not accept, and the answers to it.

#include "platform/web_view/web_uri.h"

#include <QString>
#include <QUrl>

namespace siteshell::platform {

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

} // namespace siteshell::platform
