#pragma once
// The key-value preference store: one shared instance, synchronous reads, writes that complete
// only once the value is on disk.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace siteshell::platform {

class PreferenceWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The stored entries exist but cannot be read for now (no permission, too many open files, a lock).
class PreferenceReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The platform side of the store: where entries live between runs.
class PreferenceStorePlatform {
public:
    virtual ~PreferenceStorePlatform() = default;
    /// The stored entries (none when nothing is stored yet); throws PreferenceReadError when they
    /// exist but cannot be read for now.
    virtual QCoro::Task<QVariantMap> loadAll() = 0;
    /// Completes once the value is on disk; throws PreferenceWriteError when it could not be stored,
    /// which is also the answer while the stored entries cannot be read (they are never replaced then).
    virtual QCoro::Task<> write(QString key, QVariant value) = 0;
    /// Completes once the entry is gone from disk (at once when there was none); throws
    /// PreferenceWriteError as write() does. A store that cannot remove entries refuses.
    virtual QCoro::Task<> remove(QString key);
};

/// Keeps the entries in an INI file (QSettings), written atomically. A file that is not one of ours
/// is moved aside at the next write; one that cannot be opened for now is left alone.
class IniPreferenceStore final : public PreferenceStorePlatform {
public:
    /// `locateFile` is asked for the file's path at each use, so that it may depend on settings
    /// (application name, folders) that are only known once the application object exists.
    explicit IniPreferenceStore(std::function<QString()> locateFile);

    QCoro::Task<QVariantMap> loadAll() override;
    QCoro::Task<> write(QString key, QVariant value) override;
    QCoro::Task<> remove(QString key) override;

private:
    /// Reads the file, applies `change` to its entries and replaces the file with the result.
    void rewrite(const std::function<void(QVariantMap &entries)> &change);

    std::function<QString()> _locateFile;
};

/// Installs the INI store in the per-user application data folder as the active implementation.
void registerIniPreferenceStore();

/// The program-facing store: a cache of the stored entries, filled once when it is obtained.
class SharedPreferences {
public:
    /// The one shared instance over the active platform store; loads the entries on first use
    /// (and again should another platform store become the active one).
    static QCoro::Task<std::shared_ptr<SharedPreferences>> getInstance();

    /// A store over `platform`, with its entries loaded. Entries that cannot be read for now leave
    /// it empty (with one line on standard error); it reads them again at the next lookup through
    /// getInstance and after its next write.
    static QCoro::Task<std::shared_ptr<SharedPreferences>> load(std::shared_ptr<PreferenceStorePlatform> platform);

    std::optional<bool> getBool(const QString &key) const;

    std::optional<double> getDouble(const QString &key) const;

    /// The keys of the entries known now (none of a file that could not be read yet).
    QStringList keys() const;

    /// Removes the entry; the cache changes only once the platform store has removed it.
    QCoro::Task<> remove(QString key);

    /// Stores the value; the cache changes only once the platform store has written it.
    QCoro::Task<> setBool(QString key, bool value);
    QCoro::Task<> setDouble(QString key, double value);

private:
    SharedPreferences(std::shared_ptr<PreferenceStorePlatform> platform, QVariantMap entries, bool complete);

    QCoro::Task<> store(QString key, QVariant value);
    /// Reads the stored entries that could not be read so far; the cache's own values win.
    QCoro::Task<> catchUp();

    std::shared_ptr<PreferenceStorePlatform> _platform;
    QVariantMap _entries;
    /// Whether the stored entries have been read; false while the store could not be read.
    bool _complete = true;
};

} // namespace siteshell::platform
