/*
 * Words the questions put to the user, and turns an origin with a feature or scheme into a
 * preference key and back. Both key types are a prefix, a hexadecimal origin and a last part,
 * joined by dots. Hexadecimal holds no dot, so the first one after the prefix ends the origin. The
 * parsers return nothing for a key of another shape, so unrelated keys can be passed to them.
 */
#include "features/webview/domain/page_requests.h"

namespace siteshell {
namespace {

/// Keys of the INI store hold no ':' or '/', so an origin is kept in hexadecimal.
QString keyPart(const QString &text)
{
    // "tel" becomes "74656c".
    return QString::fromLatin1(text.toUtf8().toHex());
}

/// The text that keyPart() made, or nothing when `part` is not such a text.
std::optional<QString> fromKeyPart(QStringView part)
{
    if (part.isEmpty() || part.size() % 2 != 0) {
        return std::nullopt;
    }
    // fromHex() skips characters it does not know instead of failing, so anything toHex() would
    // not write, capitals included, is refused first.
    for (const QChar c : part) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return std::nullopt;
        }
    }
    return QString::fromUtf8(QByteArray::fromHex(part.toLatin1()));
}

/// "<prefix>.<hex origin>.<rest>" as the origin and the rest.
std::optional<std::pair<QString, QStringView>> splitKey(QStringView key, QStringView prefix)
{
    // The size test comes before the index, which would otherwise run past a key equal to the
    // prefix. The dot test rejects longer names that merely begin with it.
    if (!key.startsWith(prefix) || key.size() <= prefix.size() || key[prefix.size()] != u'.') {
        return std::nullopt;
    }
    const QStringView afterPrefix = key.mid(prefix.size() + 1);
    const qsizetype dot = afterPrefix.indexOf(u'.');
    if (dot < 0) {
        return std::nullopt;
    }
    const std::optional<QString> origin = fromKeyPart(afterPrefix.left(dot));
    const QStringView rest = afterPrefix.mid(dot + 1);
    if (!origin || rest.isEmpty()) {
        return std::nullopt;
    }
    // The rest is a view into the caller's key and is valid only as long as that text lives.
    return std::pair{*origin, rest};
}

// Leaves scheme, host and port, so all pages of an origin share one answer. The result is part of
// the stored keys: a change here would leave remembered answers unfound.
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
        // A feature without wording of its own still gets a question, in general terms.
        wish = QStringLiteral("use a feature of your computer");
    }
    return originText(origin) + u" wants to " + wish;
}

QString permissionPreferenceKey(const QUrl &origin, const QString &feature)
{
    return u"sitePermission." + keyPart(originText(origin)) + u'.' + feature;
}

std::optional<std::pair<QString, QString>> parsePermissionPreferenceKey(const QString &key)
{
    const auto parts = splitKey(key, u"sitePermission");
    // The feature is stored unencoded, so one with a dot could not be told from extra parts and is
    // refused.
    if (!parts || parts->second.contains(u'.')) {
        return std::nullopt;
    }
    return std::pair{parts->first, parts->second.toString()};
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
    // Features not named above, unknown ones included, need no runtime permission by this mapping.
    return {};
}

QString externalApplicationQuestion(const QString &scheme)
{
    return u"Open this link with another application? The page wants to open a \"" + scheme + u":\" link.";
}

QString externalApplicationPreferenceKey(const QUrl &origin, const QString &scheme)
{
    // The scheme is encoded too, since a scheme may itself contain a dot.
    return u"externalApplication." + keyPart(originText(origin)) + u'.' + keyPart(scheme);
}

std::optional<std::pair<QString, QString>> parseExternalApplicationPreferenceKey(const QString &key)
{
    const auto parts = splitKey(key, u"externalApplication");
    if (!parts) {
        return std::nullopt;
    }
    // A further dot in the rest fails here, as it is no hexadecimal digit, so no separate test is
    // needed.
    const std::optional<QString> scheme = fromKeyPart(parts->second);
    if (!scheme) {
        return std::nullopt;
    }
    return std::pair{parts->first, *scheme};
}

} // namespace siteshell
