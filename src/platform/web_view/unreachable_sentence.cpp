/*
 * Sorts a failed load by its kind first and by the engine's code second. A certificate failure has
 * one sentence whatever its code, and a failure of any other kind but network gives nothing, so
 * that the caller can tell it from a lost connection. Only network failures reach the switch,
 * where codes that mean the same to the user share a sentence.
 */
#include "platform/web_view/unreachable_sentence.h"

namespace siteshell::platform {
namespace {

// The engine's network error codes (Chromium's net::Error) that the sentences tell apart.
constexpr int kTimedOut = -7;
constexpr int kNetworkChanged = -21;
constexpr int kConnectionTimedOut = -118;
constexpr int kInternetDisconnected = -106;
constexpr int kNameNotResolved = -105;
constexpr int kNameResolutionFailed = -137;
constexpr int kProxyConnectionFailed = -130;
constexpr int kTunnelConnectionFailed = -111;

} // namespace

std::optional<QString> unreachableSentence(const WebResourceError &error)
{
    using Kind = WebResourceError::Kind;
    if (error.kind == Kind::certificate) {
        return QStringLiteral("The site's certificate is not trusted, so the connection to it is not safe.");
    }
    if (error.kind != Kind::network) {
        return std::nullopt;
    }
    switch (error.code) {
    case kInternetDisconnected:
    case kNetworkChanged: return QStringLiteral("No connection to the internet.");
    case kNameNotResolved:
    case kNameResolutionFailed:
        return QStringLiteral("The site could not be found. Check the connection to the internet.");
    case kTimedOut:
    case kConnectionTimedOut: return QStringLiteral("The site is taking too long to answer.");
    case kProxyConnectionFailed:
    case kTunnelConnectionFailed: return QStringLiteral("The proxy server is not answering.");
    // A refused connection, for one, has no case above and ends here.
    default: return QStringLiteral("The site is not answering.");
    }
}

} // namespace siteshell::platform
