#include "platform/preferences/shared_preferences.h"

#include "platform/async/later_turn.h"
#include "platform/folders/platform_folders.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include <utility>

namespace siteshell::platform {

IniPreferenceStore::IniPreferenceStore(std::function<QString()> locateFile) : _locateFile(std::move(locateFile)) {}

namespace {

/// What stands at the store's path.
struct StoredFile {
    enum class Kind {
        missing,
        /// A file that this store could have written: sections, comments and "key=value" lines.
        preferences,
        /// Something else: a broken or foreign file, or a folder where the file should be.
        notPreferences,
        /// A file that cannot be opened or read just now (no permission, too many open files,
        /// locked by another program): it may well hold the user's answers, so it is left alone.
        unavailable,
    };
    Kind kind = Kind::missing;
    QVariantMap entries;
    /// Why an unavailable file could not be read, as the system says it.
    QString reason;
};

StoredFile readStoredFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    if (!info.isFile()) {
        return {StoredFile::Kind::notPreferences, {}, {}};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {StoredFile::Kind::unavailable, {}, file.errorString()};
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {StoredFile::Kind::unavailable, {}, file.errorString()};
    }
    file.close();
    if (content.startsWith("\xEF\xBB\xBF")) {
        // A byte-order mark that an editor put in front of the text (QSettings skips it too).
        content.remove(0, 3);
    }
    for (const QByteArray &untrimmed : content.split('\n')) {
        const QByteArray line = untrimmed.trimmed();
        const bool fits = line.isEmpty() || line.startsWith('[') || line.startsWith(';') || line.startsWith('#') ||
                          line.indexOf('=') > 0;
        if (!fits) {
            return {StoredFile::Kind::notPreferences, {}, {}};
        }
    }
    // The values come from a copy of the bytes just checked, under a name never used before:
    // QSettings keeps every file it has read in a process-wide cache that it trusts while the
    // file's size and time stamp stay the same, and two writes within one tick of the file
    // system's clock can leave both unchanged, so that reading the file itself could give the
    // entries before the last write (which the next write would then put back).
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("preferences-XXXXXX.ini")));
    if (!copy.open() || copy.write(content) != content.size() || !copy.flush()) {
        return {StoredFile::Kind::unavailable, {}, u"no temporary copy: " + copy.errorString()};
    }
    copy.close();
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    switch (settings.status()) {
    case QSettings::NoError: break;
    case QSettings::AccessError:
        return {StoredFile::Kind::unavailable, {}, QStringLiteral("the temporary copy cannot be read")};
    case QSettings::FormatError: return {StoredFile::Kind::notPreferences, {}, {}};
    }
    StoredFile stored{StoredFile::Kind::preferences, {}, {}};
    for (const QString &key : settings.allKeys()) {
        stored.entries.insert(key, settings.value(key));
    }
    return stored;
}

std::string unavailableText(const QString &path, const QString &reason)
{
    const QString text =
        u"The preferences file " + QDir::toNativeSeparators(path) + u" cannot be read for now (" + reason + u')';
    return text.toStdString();
}

/// Keeps a file that could not be read under a name with the time, so that writing the store
/// anew never destroys what the user may still want back.
void moveAside(const QString &path)
{
    const QString aside = path + u".unreadable-" + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss");
    if (!QFile::rename(path, aside) && !QDir().rename(path, aside)) {
        throw PreferenceWriteError("Cannot move the unreadable preferences file " + path.toStdString() + " aside");
    }
    qCWarning(lcPreferences).noquote() << u"The preferences file " + QDir::toNativeSeparators(path) +
                                              u" could not be read; it was kept as " + QDir::toNativeSeparators(aside);
}

} // namespace

QCoro::Task<QVariantMap> IniPreferenceStore::loadAll()
{
    const QString path = _locateFile();
    StoredFile stored = readStoredFile(path);
    if (stored.kind == StoredFile::Kind::unavailable) {
        throw PreferenceReadError(unavailableText(path, stored.reason));
    }
    // A broken or foreign file counts as a store without entries (and is kept aside at the next write).
    co_return std::move(stored.entries);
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
    rewrite([&key, &value](QVariantMap &entries) { entries.insert(key, value); });
}

QCoro::Task<> IniPreferenceStore::remove(QString key)
{
    co_await laterTurn();
    rewrite([&key](QVariantMap &entries) { entries.remove(key); });
}

void IniPreferenceStore::rewrite(const std::function<void(QVariantMap &entries)> &change)
{
    const QString path = _locateFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw PreferenceWriteError("Cannot create the folder of " + path.toStdString());
    }
    StoredFile stored = readStoredFile(path);
    switch (stored.kind) {
    case StoredFile::Kind::missing:
    case StoredFile::Kind::preferences: break;
    case StoredFile::Kind::notPreferences: moveAside(path); break;
    case StoredFile::Kind::unavailable:
        // Writing now would replace the user's other answers with this one alone. The caller
        // reports the refusal (once); its cache keeps what it knew.
        throw PreferenceWriteError(unavailableText(path, stored.reason) +
                                   "; the value was not stored and the file was left as it is");
    }
    QVariantMap entries = std::move(stored.entries);
    change(entries);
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

SharedPreferences::SharedPreferences(std::shared_ptr<PreferenceStorePlatform> platform, QVariantMap entries,
                                     bool complete)
    : _platform(std::move(platform)), _entries(std::move(entries)), _complete(complete)
{}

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
    } else if (!sharedInstance()->_complete) {
        // Held by the caller too, so the instance outlives the wait even if it is replaced meanwhile.
        const std::shared_ptr<SharedPreferences> instance = sharedInstance();
        co_await instance->catchUp();
    }
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    co_return std::shared_ptr<SharedPreferences>(sharedInstance());
}

QCoro::Task<std::shared_ptr<SharedPreferences>> SharedPreferences::load(
    std::shared_ptr<PreferenceStorePlatform> platform)
{
    QVariantMap entries;
    bool complete = true;
    try {
        entries = co_await platform->loadAll();
    } catch (const PreferenceReadError &error) {
        // The program goes on without the stored answers (it asks again) and never writes over them.
        qCWarning(lcPreferences).noquote()
            << QString::fromUtf8(error.what()) + u"; the stored preferences are not used until it can be read";
        complete = false;
    }
    co_return std::shared_ptr<SharedPreferences>(
        new SharedPreferences(std::move(platform), std::move(entries), complete));
}

QCoro::Task<> SharedPreferences::catchUp()
{
    QVariantMap stored;
    try {
        stored = co_await _platform->loadAll();
    } catch (const PreferenceReadError &) {
        co_return; // still not readable: said once at loading, tried again later
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!_entries.contains(it.key())) {
            _entries.insert(it.key(), it.value());
        }
    }
    _complete = true;
}

QCoro::Task<> SharedPreferences::store(QString key, QVariant value)
{
    co_await _platform->write(key, value);
    _entries.insert(key, value);
    if (!_complete) {
        co_await catchUp();
    }
}

QCoro::Task<> PreferenceStorePlatform::remove(QString key)
{
    throw PreferenceWriteError("This preference store cannot remove " + key.toStdString());
    co_return;
}

QStringList SharedPreferences::keys() const
{
    return _entries.keys();
}

QCoro::Task<> SharedPreferences::remove(QString key)
{
    co_await _platform->remove(key);
    _entries.remove(key);
    if (!_complete) {
        co_await catchUp();
    }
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
    co_await store(std::move(key), value);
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
    co_await store(std::move(key), value);
}

} // namespace siteshell::platform
