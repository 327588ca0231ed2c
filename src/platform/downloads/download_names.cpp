/*
 * Turns a suggested name into one plain file name, and that name into a path that is still unused.
 * Cleaning comes first and cutting last, because a prefix added on the way also takes up bytes.
 * Numbering starts again from the clean name each round and cuts it further where the suffix needs
 * room. Existence is only checked and nothing is created, so the caller must pass paths it has
 * handed out but not yet written in `taken`.
 */
#include "platform/downloads/download_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace siteshell::platform {
namespace {

bool isWindowsDeviceName(const QString &baseName)
{
    static const QRegularExpression devices(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return devices.match(baseName).hasMatch();
}

/// "archive.tar.gz" keeps ".tar.gz" together when a number is put into the name.
std::pair<QString, QString> splitExtension(const QString &fileName)
{
    static const QRegularExpression extension(QStringLiteral("((\\.tar)?\\.[^.\\s]{1,10})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = extension.match(fileName);
    // A match at position 0 covers the whole name, as in ".profile"; it then counts as stem, so
    // the stem is not left empty.
    if (!match.hasMatch() || match.capturedStart() == 0) {
        return {fileName, QString()};
    }
    return {fileName.left(match.capturedStart()), match.captured()};
}

} // namespace

QString fitToFileSystem(const QString &name, qsizetype reservedBytes)
{
    constexpr qsizetype kMaxNameBytes = 255;
    if (name.toUtf8().size() + reservedBytes <= kMaxNameBytes) {
        return name;
    }
    auto [stem, extension] = splitExtension(name);
    // With " (1)" reserved, a long ASCII name ending in ".pdf" keeps 255 - 4 - 4 = 247 bytes of
    // stem.
    const qsizetype stemBytes = kMaxNameBytes - reservedBytes - extension.toUtf8().size();
    while (!stem.isEmpty() && stem.toUtf8().size() > stemBytes) {
        // The limit counts UTF-8 bytes but the string holds UTF-16 units, so a surrogate pair must
        // go as a whole.
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    }
    return stem + extension;
}

QString safeDownloadFileName(const QString &suggested)
{
    QString name = suggested;
    // Only the last part of anything that looks like a path.
    name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    static const QRegularExpression refused(QStringLiteral("[<>:\"|?*\\x00-\\x1F\\x7F]"));
    name.replace(refused, QStringLiteral("_"));
    // Windows drops trailing dots and spaces; a leading dot would hide the file elsewhere.
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' '))) {
        name.chop(1);
    }
    while (!name.isEmpty() && (name.startsWith(u'.') || name.startsWith(u' '))) {
        name.remove(0, 1);
    }
    if (name.isEmpty()) {
        return QStringLiteral("download");
    }
    const QString baseName = name.section(u'.', 0, 0);
    // Only the part before the first dot decides: "con.txt" becomes "_con.txt".
    if (isWindowsDeviceName(baseName.trimmed())) {
        name.prepend(u'_');
    }
    return fitToFileSystem(name, 0);
}

QString uniqueDownloadPath(const QString &folder, const QString &fileName, const QSet<QString> &taken)
{
    // Names that differ only in case are one file on Windows and macOS.
    QSet<QString> takenIgnoringCase;
    for (const QString &path : taken) {
        takenIgnoringCase.insert(path.toLower());
    }
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    for (int number = 1; QFileInfo::exists(path) || takenIgnoringCase.contains(path.toLower()); ++number) {
        const QString suffix = u" (" + QString::number(number) + u')';
        const auto [stem, extension] = splitExtension(fitToFileSystem(fileName, suffix.toUtf8().size()));
        path = dir.filePath(stem + suffix + extension);
    }
    return path;
}

} // namespace siteshell::platform
