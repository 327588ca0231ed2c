#pragma once
// A registry of services keyed by type, with environment-filtered registrations.

#include "platform/async/later_turn.h"
#include "platform/type_name.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace siteshell::platform {

class ServiceNotRegistered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ServiceAlreadyRegistered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The environments a registration is made for; an empty list means every environment.
using Environments = QStringList;

/// Maps a type to one registration. Lifetimes: eager singleton (built by the caller at
/// registration), async singleton (awaited, then kept), lazy singleton (built at the first
/// lookup) and factory (built anew at every lookup, never kept). A registration whose
/// environment list lacks the active environment is skipped and leaves no trace.
class ServiceRegistry {
public:
    explicit ServiceRegistry(QString environment) : _environment(std::move(environment)) {}
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    const QString &environment() const { return _environment; }
    bool isEmpty() const { return _entries.empty(); }
    bool appliesTo(const Environments &environments) const
    {
        return environments.isEmpty() || environments.contains(_environment);
    }

    template <typename T> bool isRegistered() const { return _entries.contains(std::type_index(typeid(T))); }

    /// Registers an instance built now. `construct` runs only when the registration applies.
    template <typename T>
    void registerSingleton(const std::function<std::shared_ptr<T>()> &construct, const Environments &environments = {})
    {
        if (!appliesTo(environments)) {
            return;
        }
        ensureFree<T>();
        add<T>(Entry{construct(), {}});
    }

    /// Awaits `construct` and registers its result. When the registration does not apply, nothing
    /// is constructed and the filling goes on after one turn of the event loop.
    template <typename T>
    QCoro::Task<> registerSingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> construct,
                                         Environments environments = {})
    {
        if (!appliesTo(environments)) {
            co_await laterTurn();
            co_return;
        }
        ensureFree<T>();
        std::shared_ptr<T> instance = co_await construct();
        ensureFree<T>();
        add<T>(Entry{std::move(instance), {}});
    }

    template <typename T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> construct, const Environments &environments = {})
    {
        registerBuilder<T>(std::move(construct), environments, /*keep=*/true);
    }

    template <typename T>
    void registerFactory(std::function<std::shared_ptr<T>()> construct, const Environments &environments = {})
    {
        registerBuilder<T>(std::move(construct), environments, /*keep=*/false);
    }

    /// Looks `T` up and lets the result go: for a construction that must fail where `T` is not
    /// registered although it keeps nothing of it, and for a lookup that builds what `T` builds.
    template <typename T> void require() { get<T>(); }

    /// The registered instance, or a new one for a factory. Throws ServiceNotRegistered naming the type.
    template <typename T> std::shared_ptr<T> get()
    {
        const auto found = _entries.find(std::type_index(typeid(T)));
        if (found == _entries.end()) {
            throw ServiceNotRegistered("No service is registered for the type " + readableTypeName(typeid(T)));
        }
        Entry &entry = found->second;
        if (entry.instance) {
            return std::static_pointer_cast<T>(entry.instance);
        }
        std::shared_ptr<void> made = entry.build();
        if (entry.keep) {
            entry.instance = made;
            entry.build = nullptr;
        }
        return std::static_pointer_cast<T>(made);
    }

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> build;
        bool keep = false;
    };

    template <typename T>
    void registerBuilder(std::function<std::shared_ptr<T>()> construct, const Environments &environments, bool keep)
    {
        if (!appliesTo(environments)) {
            return;
        }
        ensureFree<T>();
        add<T>(Entry{{}, [construct = std::move(construct)]() -> std::shared_ptr<void> { return construct(); }, keep});
    }

    template <typename T> void ensureFree() const
    {
        if (isRegistered<T>()) {
            throw ServiceAlreadyRegistered("A service is already registered for the type " +
                                           readableTypeName(typeid(T)));
        }
    }

    template <typename T> void add(Entry entry) { _entries.emplace(std::type_index(typeid(T)), std::move(entry)); }

    QString _environment;
    std::unordered_map<std::type_index, Entry> _entries;
};

} // namespace siteshell::platform
