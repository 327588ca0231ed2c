#include "features/webview/domain/page_requests.h"

namespace siteshell {
namespace {

/// Keys of the INI store hold no ':' or '/', so an origin is kept in hexadecimal.
QString keyPart(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

QString originText(const QUrl &origin)
{
    return origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

} // namespace

QString permissionQuestion(const QUrl &origin, const QString &feature)
{
    QString wish;
    if (feature == u"camera") {
        wish = QStringLiteral("use your camera");
    } else if (feature == u"microphone") {
        wish = QStringLiteral("use your microphone");
    } else if (feature == u"cameraAndMicrophone") {
        wish = QStringLiteral("use your camera and microphone");
    } else if (feature == u"geolocation") {
        wish = QStringLiteral("know your location");
    } else if (feature == u"notifications") {
        wish = QStringLiteral("show notifications");
    } else if (feature == u"mouseLock") {
        wish = QStringLiteral("lock your mouse pointer");
    } else if (feature == u"clipboard") {
        wish = QStringLiteral("see text and images you copy");
    } else if (feature == u"localFonts") {
        wish = QStringLiteral("use the fonts on your computer");
    } else {
        wish = QStringLiteral("use a feature of your computer");
    }
    return originText(origin) + u" wants to " + wish;
}

QString permissionPreferenceKey(const QUrl &origin, const QString &feature)
{
    return u"sitePermission." + keyPart(originText(origin)) + u'.' + feature;
}

QList<platform::RuntimePermission> runtimePermissionsFor(const QString &feature)
{
    using platform::RuntimePermission;
    if (feature == u"camera") {
        return {RuntimePermission::camera};
    }
    if (feature == u"microphone") {
        return {RuntimePermission::microphone};
    }
    if (feature == u"cameraAndMicrophone") {
        return {RuntimePermission::camera, RuntimePermission::microphone};
    }
    if (feature == u"geolocation") {
        return {RuntimePermission::locationWhenInUse};
    }
    return {};
}

QString externalApplicationQuestion(const QString &scheme)
{
    return u"Open this link with another application? The page wants to open a \"" + scheme + u":\" link.";
}

QString externalApplicationPreferenceKey(const QUrl &origin, const QString &scheme)
{
    return u"externalApplication." + keyPart(originText(origin)) + u'.' + keyPart(scheme);
}

} // namespace siteshell
