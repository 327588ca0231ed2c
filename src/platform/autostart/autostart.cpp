#include "platform/autostart/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace siteshell::platform {
namespace {

#ifdef Q_OS_WIN
QSettings runKey()
{
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                     QSettings::NativeFormat);
}
#endif

} // namespace

QString autostartEntryPath()
{
    const QString name = QGuiApplication::desktopFileName().isEmpty() ? QCoreApplication::applicationName()
                                                                       : QGuiApplication::desktopFileName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/" + name + u".desktop";
}

QString desktopEntryArgument(const QString &path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : path) {
        needsQuotes = needsQuotes || reserved.contains(c);
    }
    if (!needsQuotes) {
        return path;
    }
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    // The entry's own escape level doubles every backslash once more.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

bool isAutostartEnabled()
{
#ifdef Q_OS_WIN
    return runKey().contains(QCoreApplication::applicationName());
#else
    return QFileInfo::exists(autostartEntryPath());
#endif
}

bool setAutostartEnabled(bool enabled)
{
    const QString program = QCoreApplication::applicationFilePath();
#ifdef Q_OS_WIN
    QSettings key = runKey();
    if (enabled) {
        key.setValue(QCoreApplication::applicationName(),
                     u'"' + QDir::toNativeSeparators(program) + u"\" " + QString::fromLatin1(kStartHiddenArgument));
    } else {
        key.remove(QCoreApplication::applicationName());
    }
    key.sync();
    return key.status() == QSettings::NoError;
#else
    const QString path = autostartEntryPath();
    if (!enabled) {
        return !QFileInfo::exists(path) || QFile::remove(path);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile entry(path);
    if (!entry.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QString icon = QGuiApplication::desktopFileName();
    QString text = u"[Desktop Entry]\nType=Application\nName=" + QGuiApplication::applicationDisplayName() +
                   u"\nExec=" + desktopEntryArgument(program) + u' ' + QString::fromLatin1(kStartHiddenArgument) + u'\n';
    if (!icon.isEmpty()) {
        text += u"Icon=" + icon + u'\n';
    }
    text += u"X-GNOME-Autostart-enabled=true\n";
    entry.write(text.toUtf8());
    return entry.commit();
#endif
}

} // namespace siteshell::platform
