// The engine's terms put into the web view component's own.

#include "platform/web_view/engine_terms.h"

namespace siteshell::platform {

// Every engine value has its own case and there is no default, so a compiler that checks switches
// over enums can point out a value added later. NavigationTypeOther, and a number outside the
// enum, leave the switch and become other. The result goes into the NavigationAction that the
// page's decision is given.
NavigationAction::Kind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return NavigationAction::Kind::linkClicked;
    case QWebEnginePage::NavigationTypeTyped: return NavigationAction::Kind::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return NavigationAction::Kind::formSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return NavigationAction::Kind::backForward;
    case QWebEnginePage::NavigationTypeReload: return NavigationAction::Kind::reload;
    case QWebEnginePage::NavigationTypeRedirect: return NavigationAction::Kind::redirect;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    return NavigationAction::Kind::other;
}

// A WebDialog is called a popup here; the other three keep their meaning. The return after the
// switch is reached only by a value outside the enum, which then counts as a plain tab.
NewWindowRequest::Kind kindOf(QWebEnginePage::WebWindowType type)
{
    switch (type) {
    case QWebEnginePage::WebBrowserTab: return NewWindowRequest::Kind::tab;
    case QWebEnginePage::WebBrowserBackgroundTab: return NewWindowRequest::Kind::backgroundTab;
    case QWebEnginePage::WebBrowserWindow: return NewWindowRequest::Kind::window;
    case QWebEnginePage::WebDialog: return NewWindowRequest::Kind::popup;
    }
    return NewWindowRequest::Kind::tab;
}

// The result names capture devices only. Geolocation, for example, gives other here, while
// featureName() still tells it apart as "geolocation".
PermissionResourceType resourceOf(QWebEnginePermission::PermissionType type)
{
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::MediaAudioCapture: return PermissionResourceType::microphone;
    case Type::MediaVideoCapture: return PermissionResourceType::camera;
    case Type::MediaAudioVideoCapture: return PermissionResourceType::cameraAndMicrophone;
    // Both screen requests give the same result, so it no longer tells whether sound was asked for
    // as well.
    case Type::DesktopVideoCapture:
    case Type::DesktopAudioVideoCapture: return PermissionResourceType::screenCapture;
    case Type::Unsupported:
    case Type::MouseLock:
    case Type::Notifications:
    case Type::Geolocation:
    case Type::ClipboardReadWrite:
    case Type::LocalFontsAccess: break;
    }
    return PermissionResourceType::other;
}

// The domain decides first, and the code is read only in the internal and HTTP error domains. Code
// -7 is thus network in the internal domain but other in the HTTP error domain, where only -324
// counts as network. For an HTTP status the code plays no part: 404 and 500 are both httpStatus.
WebResourceError::Kind failureKind(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    constexpr int kAborted = -3; // net::ERR_ABORTED: a stop, a download, a navigation replaced
    constexpr int kEmptyResponse = -324; // net::ERR_EMPTY_RESPONSE: the server closed without answering
    // The general range holds a few connection failures too: timed out, the socket reset while it
    // connected, the network changed under the load.
    constexpr int kTimedOut = -7;
    constexpr int kSocketNotConnected = -15;
    constexpr int kNetworkChanged = -21;
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain: return WebResourceError::Kind::network;
    case QWebEngineLoadingInfo::CertificateErrorDomain: return WebResourceError::Kind::certificate;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain: return WebResourceError::Kind::httpStatus;
    case QWebEngineLoadingInfo::InternalErrorDomain:
        if (code == kTimedOut || code == kSocketNotConnected || code == kNetworkChanged) {
            return WebResourceError::Kind::network;
        }
        // A deliberate stop is recognised in this domain only: -3 gives aborted, while a code such
        // as -2 gives other.
        return code == kAborted ? WebResourceError::Kind::aborted : WebResourceError::Kind::other;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return code == kEmptyResponse ? WebResourceError::Kind::network : WebResourceError::Kind::other;
    // A load without an error ends up as other too, so the result does not show whether a load
    // failed; the caller has to know that beforehand.
    case QWebEngineLoadingInfo::NoErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain: break;
    }
    return WebResourceError::Kind::other;
}

// The media and screen names match the values of resourceOf(), and the features that are merely
// other there get names of their own here. A feature added to one switch needs a look at the
// other. Unsupported shares "other" with values outside the enum.
QString featureName(QWebEnginePermission::PermissionType type)
{
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::Notifications: return QStringLiteral("notifications");
    case Type::Geolocation: return QStringLiteral("geolocation");
    case Type::MediaAudioCapture: return QStringLiteral("microphone");
    case Type::MediaVideoCapture: return QStringLiteral("camera");
    case Type::MediaAudioVideoCapture: return QStringLiteral("cameraAndMicrophone");
    case Type::MouseLock: return QStringLiteral("mouseLock");
    case Type::DesktopVideoCapture:
    case Type::DesktopAudioVideoCapture: return QStringLiteral("screenCapture");
    case Type::ClipboardReadWrite: return QStringLiteral("clipboard");
    case Type::LocalFontsAccess: return QStringLiteral("localFonts");
    case Type::Unsupported: break;
    }
    return QStringLiteral("other");
}

// Only a URL with nothing in it counts as empty: about:blank is an address and is returned.
// Callers must handle the missing address; decideThroughRules(), for one, allows such a navigation
// when no rules are left.
std::optional<WebUri> addressOf(const QUrl &url)
{
    return url.isEmpty() ? std::nullopt : std::optional(WebUri(url));
}

// Keeps the list's order and its duplicates. Camera and microphone give
// "[PermissionResourceType.camera, PermissionResourceType.microphone]", and an empty list gives
// "[]".
QString textForm(const QList<PermissionResourceType> &resources)
{
    QStringList names;
    for (const PermissionResourceType resource : resources) {
        // With no default, a value outside the enum adds no name, and the text is shorter than the
        // list.
        switch (resource) {
        case PermissionResourceType::camera: names.append(QStringLiteral("PermissionResourceType.camera")); break;
        case PermissionResourceType::microphone:
            names.append(QStringLiteral("PermissionResourceType.microphone"));
            break;
        case PermissionResourceType::cameraAndMicrophone:
            names.append(QStringLiteral("PermissionResourceType.cameraAndMicrophone"));
            break;
        case PermissionResourceType::screenCapture:
            names.append(QStringLiteral("PermissionResourceType.screenCapture"));
            break;
        case PermissionResourceType::other: names.append(QStringLiteral("PermissionResourceType.other")); break;
        }
    }
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

} // namespace siteshell::platform
