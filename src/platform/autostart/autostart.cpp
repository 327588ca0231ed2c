#include "platform/autostart/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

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
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/" + name +
           u".desktop";
}

QString desktopEntryArgument(const QString &path)
{
    // The characters that the freedesktop desktop-entry format reserves: an argument with any of them
    // is quoted as a whole.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quoted = std::any_of(path.cbegin(), path.cend(), [](QChar c) { return reserved.contains(c); });
    QString argument;
    if (quoted) {
        argument += u'"';
        for (const QChar c : path) {
            // Inside quotes these four keep their meaning unless escaped.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
                argument += u'\\';
            }
            argument += c;
        }
        argument += u'"';
    } else {
        argument = path;
    }
    // '%' starts a field code ("%f", "%u"), quoted or not; a literal one is written twice.
    argument.replace(u'%', QStringLiteral("%%"));
    // The Exec value is a string value as well, with escapes of its own that are undone first:
    // every backslash is doubled once more, and line breaks and tabs are written as escapes so that
    // the value stays on its line.
    QString value;
    value.reserve(argument.size());
    for (const QChar c : argument) {
        if (c == u'\\') {
            value += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            value += QStringLiteral("\\n");
        } else if (c == u'\t') {
            value += QStringLiteral("\\t");
        } else if (c == u'\r') {
            value += QStringLiteral("\\r");
        } else {
            value += c;
        }
    }
    return value;
}

QString autostartEntryText(const QString &program, const QString &name, const QString &icon)
{
    QString text = u"[Desktop Entry]\nType=Application\nName=" + name + u"\nExec=" + desktopEntryArgument(program) +
                   u' ' + QString::fromLatin1(kStartHiddenArgument) + u'\n';
    if (!icon.isEmpty()) {
        text += u"Icon=" + icon + u'\n';
    }
    text += u"X-GNOME-Autostart-enabled=true\n";
    return text;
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
    entry.write(
        autostartEntryText(program, QGuiApplication::applicationDisplayName(), QGuiApplication::desktopFileName())
            .toUtf8());
    return entry.commit();
#endif
}

} // namespace siteshell::platform
