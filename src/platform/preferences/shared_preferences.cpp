#include "platform/preferences/shared_preferences.h"

#include "platform/async/later_turn.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <cstdio>
#include <utility>

namespace siteshell::platform {

IniPreferenceStore::IniPreferenceStore(std::function<QString()> locateFile) : _locateFile(std::move(locateFile)) {}

namespace {

/// Whether the file at `path` is one that this store could have written: readable, and made of
/// sections, comments and "key=value" lines only.
bool readsAsPreferences(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const bool fits = line.isEmpty() || line.startsWith('[') || line.startsWith(';') || line.startsWith('#') ||
                          line.indexOf('=') > 0;
        if (!fits) {
            return false;
        }
    }
    return QSettings(path, QSettings::IniFormat).status() == QSettings::NoError;
}

/// Keeps a file that could not be read under a name with the time, so that writing the store
/// anew never destroys what the user may still want back.
void moveAside(const QString &path)
{
    const QString aside = path + u".unreadable-" + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss");
    if (!QFile::rename(path, aside) && !QDir().rename(path, aside)) {
        throw PreferenceWriteError("Cannot move the unreadable preferences file " + path.toStdString() + " aside");
    }
    const QByteArray line = "The preferences file " + QDir::toNativeSeparators(path).toUtf8() +
                            " could not be read; it was kept as " + QDir::toNativeSeparators(aside).toUtf8() + '\n';
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

} // namespace

QCoro::Task<QVariantMap> IniPreferenceStore::loadAll()
{
    QVariantMap entries;
    const QString path = _locateFile();
    // An unreadable or corrupt file counts as a store without entries (and is kept at the next write).
    if (QFileInfo::exists(path) && readsAsPreferences(path)) {
        const QSettings settings(path, QSettings::IniFormat);
        for (const QString &key : settings.allKeys()) {
            entries.insert(key, settings.value(key));
        }
    }
    co_return entries;
}

namespace {

/// One entry as an INI line that QSettings reads back to the same value.
QByteArray iniLine(const QString &key, const QVariant &value)
{
    QString text;
    if (value.typeId() == QMetaType::Bool) {
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    } else {
        text = value.toString();
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        text = u'"' + text + u'"';
    }
    return key.toUtf8() + '=' + text.toUtf8() + '\n';
}

} // namespace

QCoro::Task<> IniPreferenceStore::write(QString key, QVariant value)
{
    co_await laterTurn();
    const QString path = _locateFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw PreferenceWriteError("Cannot create the folder of " + path.toStdString());
    }
    QVariantMap entries = co_await loadAll();
    if (QFileInfo::exists(path) && !readsAsPreferences(path)) {
        moveAside(path);
    }
    entries.insert(key, value);
    // A temporary file that replaces the old one only once it is complete and flushed to disk, so a
    // crash leaves the old or the new file, never a broken one. (QSettings' own writing also takes
    // a lock file, which a crash can leave behind for half a minute.)
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PreferenceWriteError("Cannot write the preferences to " + path.toStdString());
    }
    file.write("[General]\n");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        file.write(iniLine(it.key(), it.value()));
    }
    if (!file.commit()) {
        throw PreferenceWriteError("Cannot write the preferences to " + path.toStdString());
    }
}

void registerIniPreferenceStore()
{
    ActiveImplementation<PreferenceStorePlatform>::install(std::make_shared<IniPreferenceStore>([]() -> QString {
        return ActiveImplementation<PlatformFolders>::get().applicationDataFolder() + u"/preferences.ini";
    }));
}

SharedPreferences::SharedPreferences(std::shared_ptr<PreferenceStorePlatform> platform, QVariantMap entries)
    : _platform(std::move(platform)), _entries(std::move(entries))
{
}

namespace {

std::shared_ptr<SharedPreferences> &sharedInstance()
{
    static std::shared_ptr<SharedPreferences> instance;
    return instance;
}

} // namespace

QCoro::Task<std::shared_ptr<SharedPreferences>> SharedPreferences::getInstance()
{
    std::shared_ptr<PreferenceStorePlatform> platform = ActiveImplementation<PreferenceStorePlatform>::shared();
    if (!sharedInstance() || sharedInstance()->_platform != platform) {
        std::shared_ptr<SharedPreferences> loaded = co_await load(std::move(platform));
        sharedInstance() = std::move(loaded);
    }
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    co_return std::shared_ptr<SharedPreferences>(sharedInstance());
}

QCoro::Task<std::shared_ptr<SharedPreferences>> SharedPreferences::load(std::shared_ptr<PreferenceStorePlatform> platform)
{
    QVariantMap entries = co_await platform->loadAll();
    co_return std::shared_ptr<SharedPreferences>(new SharedPreferences(std::move(platform), std::move(entries)));
}

std::optional<bool> SharedPreferences::getBool(const QString &key) const
{
    const QVariant value = _entries.value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // INI files keep every value as text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == u"true") {
            return true;
        }
        if (text == u"false") {
            return false;
        }
    }
    return std::nullopt;
}

QCoro::Task<> SharedPreferences::setBool(QString key, bool value)
{
    co_await _platform->write(key, value);
    _entries.insert(key, value);
}

std::optional<double> SharedPreferences::getDouble(const QString &key) const
{
    const QVariant value = _entries.value(key);
    if (value.typeId() == QMetaType::Double) {
        return value.toDouble();
    }
    // INI files keep every value as text.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

QCoro::Task<> SharedPreferences::setDouble(QString key, double value)
{
    co_await _platform->write(key, value);
    _entries.insert(key, value);
}

} // namespace siteshell::platform
