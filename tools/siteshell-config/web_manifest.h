#pragma once
// The members of a Web App Manifest that siteshell-config init uses, read as browsers read
// them: a member of the wrong type is ignored, addresses resolve against the manifest's own.

#include "site_icons.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace siteshell::tool {

struct ManifestShortcut {
    QString name;
    QString shortName;
    std::optional<QUrl> url;
    QList<IconCandidate> icons;
};

struct WebManifest {
    QString name;
    QString shortName;
    QString themeColor;
    QString backgroundColor;
    QList<IconCandidate> icons;
    QList<ManifestShortcut> shortcuts;
    std::optional<QUrl> startUrl;
    std::optional<QUrl> scope;
};

/// A manifest that is not a JSON object; the message says what is wrong with it.
class ManifestFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The most shortcuts and icons read from one manifest (outside input is bounded).
inline constexpr qsizetype kMaxManifestShortcuts = 12;
inline constexpr qsizetype kMaxManifestIcons = 32;

/// Reads the manifest fetched from `manifestUrl`. Throws ManifestFormatError when `json` is not
/// a JSON object.
WebManifest readWebManifest(const QByteArray &json, const QUrl &manifestUrl);

} // namespace siteshell::tool
