#pragma once
// A session bus of the test's own (dbus-daemon --session), made the program's session bus, so
// that stand-ins of the desktop's services can be registered on it without touching the machine's.

#include <QProcess>
#include <QString>
#include <QTest>

namespace siteshell::testing {

class PrivateSessionBus {
public:
    /// Starts the daemon and points DBUS_SESSION_BUS_ADDRESS at it; false when it did not start.
    bool start()
    {
        _daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!_daemon.waitForReadyRead(10'000)) {
            return false;
        }
        _address = QString::fromUtf8(_daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", _address.toUtf8());
        return true;
    }

    const QString &address() const { return _address; }

    ~PrivateSessionBus()
    {
        _daemon.kill();
        _daemon.waitForFinished();
    }

private:
    QProcess _daemon;
    QString _address;
};

} // namespace siteshell::testing
