#pragma once
// The questions the user is asked for what a page of another host (not the site's own) wants,
// and how their answers are remembered in the preference store.

#include "platform/permissions/runtime_permissions.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace siteshell {

/// "http://localhost:8080 wants to use your camera", for the engine's feature name.
QString permissionQuestion(const QUrl &origin, const QString &feature);

/// The preference that remembers the user's answer for `feature` on `origin`.
QString permissionPreferenceKey(const QUrl &origin, const QString &feature);

/// The origin (as text) and the feature of a key that permissionPreferenceKey() made; nothing for
/// any other key.
std::optional<std::pair<QString, QString>> parsePermissionPreferenceKey(const QString &key);

/// The operating system's permissions that `feature` needs on top of the user's answer.
QList<platform::RuntimePermission> runtimePermissionsFor(const QString &feature);

/// The text of the question before a link of `scheme` goes to another application.
QString externalApplicationQuestion(const QString &scheme);

/// The preference that remembers "Always for this site" for `scheme` links of pages of `origin`
/// (scheme, host and port of the page that asked).
QString externalApplicationPreferenceKey(const QUrl &origin, const QString &scheme);

/// The origin (as text) and the scheme of a key that externalApplicationPreferenceKey() made;
/// nothing for any other key.
std::optional<std::pair<QString, QString>> parseExternalApplicationPreferenceKey(const QString &key);

} // namespace siteshell
