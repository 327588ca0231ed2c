#pragma once
// Stand-ins of the desktop's services on a session bus of the test's own, each there exactly as
// long as its object lives: a failing check cannot leave one behind for the next test function.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <utility>

namespace siteshell::testing {

/// A connection of its own to the bus at `address`, under `name`; disconnected when it goes.
class BusConnection {
public:
    BusConnection(const QString &address, QString name)
        : _name(std::move(name)), _connection(QDBusConnection::connectToBus(address, _name))
    {}
    BusConnection(const BusConnection &) = delete;
    BusConnection &operator=(const BusConnection &) = delete;
    ~BusConnection() { QDBusConnection::disconnectFromBus(_name); }

    QDBusConnection &connection() { return _connection; }
    bool isConnected() const { return _connection.isConnected(); }

private:
    QString _name;
    QDBusConnection _connection;
};

/// `object` exported at `path` on `bus` and the bus name `service` taken, from construction to
/// destruction. The object must outlive this.
class FakeBusService {
public:
    FakeBusService(QDBusConnection bus, QString service, QString path, QObject *object,
                   QDBusConnection::RegisterOptions options = QDBusConnection::ExportAdaptors)
        : _bus(std::move(bus)), _service(std::move(service)), _path(std::move(path))
    {
        _objectRegistered = _bus.registerObject(_path, object, options);
        _serviceRegistered = _objectRegistered && _bus.registerService(_service);
    }
    FakeBusService(const FakeBusService &) = delete;
    FakeBusService &operator=(const FakeBusService &) = delete;
    ~FakeBusService()
    {
        if (_serviceRegistered) {
            _bus.unregisterService(_service);
        }
        if (_objectRegistered) {
            _bus.unregisterObject(_path);
        }
    }

    /// Whether the object is on the bus under its service's name.
    bool isRegistered() const { return _serviceRegistered; }

private:
    QDBusConnection _bus;
    QString _service;
    QString _path;
    bool _objectRegistered = false;
    bool _serviceRegistered = false;
};

} // namespace siteshell::testing
