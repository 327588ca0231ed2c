#pragma once
// A session bus of the test's own (dbus-daemon --session), made the program's session bus, so
// that stand-ins of the desktop's services can be registered on it without touching the machine's.

#include "support/test_platform.h"

#include <QProcess>
#include <QString>
#include <QTest>

#include <cstdio>
#include <cstdlib>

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

/// The bus of a test that runs on its own session bus, started by its main function.
inline PrivateSessionBus &testSessionBus()
{
    static PrivateSessionBus bus;
    return bus;
}

/// Starts testSessionBus(), or ends the test when it cannot.
inline void startTestSessionBus()
{
    if (!testSessionBus().start()) {
        std::fputs("dbus-daemon did not start\n", stderr);
        std::exit(1);
    }
}

} // namespace siteshell::testing

/// SITESHELL_TEST_MAIN on a session bus of the test's own (testSessionBus()). The bus starts
/// before the application object, which connects to the session bus while it is built.
#define SITESHELL_TEST_MAIN_ON_PRIVATE_BUS(TestObject)                                                                 \
    SITESHELL_TEST_MAIN_AFTER(TestObject, siteshell::testing::startTestSessionBus())
