/*
 * Turns the bytes of a manifest into a WebManifest in one pass from the root object down. Only
 * bytes that are not a JSON object raise an error; below that level a member that is missing or of
 * the wrong type just comes out empty. Texts are read by textMember, addresses by addressMember on
 * top of it, and icon lists by readIcons, which serves both the manifest itself and each shortcut.
 */
#include "web_manifest.h"
#include "web_address.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace siteshell::tool {
namespace {

QString textMember(const QJsonObject &object, const char *key)
{
    // QJsonValue::toString converts nothing, so a missing member or a number such as 5 gives an
    // empty string.
    return object.value(QLatin1String(key)).toString().trimmed();
}

std::optional<QUrl> addressMember(const QJsonObject &object, const char *key, const QUrl &base)
{
    // A missing member arrives as empty text, which webAddress answers with nothing rather than
    // with the manifest's own address. "icons/a.png" in a manifest at /app/m.json becomes
    // /app/icons/a.png.
    return webAddress(base, textMember(object, key));
}

QList<IconCandidate> readIcons(const QJsonValue &value, const QUrl &base)
{
    QList<IconCandidate> icons;
    for (const QJsonValue element : value.toArray()) {
        // The limit counts icons kept: entries without a usable src are passed over and do not use
        // it up.
        if (icons.size() >= kMaxManifestIcons) {
            break;
        }
        const QJsonObject icon = element.toObject();
        if (const std::optional<QUrl> url = addressMember(icon, "src", base)) {
            icons.append({*url, textMember(icon, "type").toLower(), largestDeclaredSize(textMember(icon, "sizes")),
                          textMember(icon, "purpose").toLower().split(u' ', Qt::SkipEmptyParts)});
        }
    }
    return icons;
}

} // namespace

WebManifest readWebManifest(const QByteArray &json, const QUrl &manifestUrl)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw ManifestFormatError(QStringLiteral("the manifest %1 is not valid JSON: %2 at offset %3")
                                      .arg(manifestUrl.toDisplayString(), error.errorString())
                                      .arg(error.offset)
                                      .toStdString());
    }
    // A top-level array parses without an error, so it needs its own test.
    if (!document.isObject()) {
        throw ManifestFormatError(
            QStringLiteral("the manifest %1 is not a JSON object").arg(manifestUrl.toDisplayString()).toStdString());
    }
    const QJsonObject root = document.object();
    WebManifest manifest;
    manifest.name = textMember(root, "name");
    manifest.shortName = textMember(root, "short_name");
    manifest.themeColor = textMember(root, "theme_color");
    manifest.backgroundColor = textMember(root, "background_color");
    manifest.icons = readIcons(root.value(QLatin1String("icons")), manifestUrl);
    manifest.startUrl = addressMember(root, "start_url", manifestUrl);
    manifest.scope = addressMember(root, "scope", manifestUrl);
    for (const QJsonValue element : root.value(QLatin1String("shortcuts")).toArray()) {
        const QJsonObject shortcut = element.toObject();
        // An entry that is not an object still adds a shortcut, with empty texts and no url.
        manifest.shortcuts.append({textMember(shortcut, "name"), textMember(shortcut, "short_name"),
                                   addressMember(shortcut, "url", manifestUrl),
                                   readIcons(shortcut.value(QLatin1String("icons")), manifestUrl)});
    }
    return manifest;
}

} // namespace siteshell::tool
