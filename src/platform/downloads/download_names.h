#pragma once
// The names downloads are saved under: a name a page or server suggests made safe for every file
// system, and a path that never replaces an existing file.

#include <QSet>
#include <QString>

namespace siteshell::platform {

/// `suggested` (a name the page or server chose) as one plain file name that is valid on every
/// file system: no folder parts, no characters Windows refuses, no trailing dots or spaces, no
/// device names; "download" when nothing is left.
QString safeDownloadFileName(const QString &suggested);

/// `name` cut, at the end of its stem, so that it and `reservedBytes` more fit into the 255 bytes
/// that file systems allow for a name.
QString fitToFileSystem(const QString &name, qsizetype reservedBytes);

/// A path in `folder` for `fileName` that names neither an existing file nor one of `taken`:
/// "report.pdf", then "report (1).pdf", "report (2).pdf", and so on.
QString uniqueDownloadPath(const QString &folder, const QString &fileName, const QSet<QString> &taken);

} // namespace siteshell::platform
