#include "platform/preferences/shared_preferences.h"

#include "platform/async/later_turn.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace siteshell::platform {

IniPreferenceStore::IniPreferenceStore(std::function<QString()> locateFile) : _locateFile(std::move(locateFile)) {}

QCoro::Task<QVariantMap> IniPreferenceStore::loadAll()
{
    QVariantMap entries;
    const QSettings settings(_locateFile(), QSettings::IniFormat);
    if (settings.status() == QSettings::NoError) {
        for (const QString &key : settings.allKeys()) {
            entries.insert(key, settings.value(key));
        }
    }
    // An unreadable or corrupt file counts as a store without entries.
    co_return entries;
}

QCoro::Task<> IniPreferenceStore::write(QString key, QVariant value)
{
    co_await laterTurn();
    const QString path = _locateFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw PreferenceWriteError("Cannot create the folder of " + path.toStdString());
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    // sync() writes through a temporary file that replaces the old one once it is flushed to disk.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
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

} // namespace siteshell::platform
