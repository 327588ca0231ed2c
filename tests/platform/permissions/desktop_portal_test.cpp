// The runtime permission service against a stand-in permission portal on a private session bus.

#include "platform/permissions/runtime_permissions.h"
#include "support/await.h"
#include "support/fake_bus_service.h"
#include "support/private_session_bus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace siteshell::platform;

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");

/// Answers every request with `answer` (0 allows, 1 refuses) through the Request object's
/// Response signal, as the real portal does once the user has chosen.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit FakePortal(QDBusConnection bus) : _bus(std::move(bus)) {}

    uint answer = 0;
    QStringList calls;

    // Builds the request path from the caller's unique bus name and its token: sender ":1.42" with
    // handle_token "t1" gives ".../request/1_42/t1". A caller that works out the same path can
    // listen there before this call returns. The sender comes from message(), which is valid only
    // while a D-Bus call is being handled, so call this only from the adaptors' slots.
    QDBusObjectPath respond(const QString &call, const QVariantMap &options)
    {
        calls.append(call);
        const QString sender = message().service().mid(1).replace(u'.', u'_');
        const QString path = u"/org/freedesktop/portal/desktop/request/" + sender + u'/' +
                             options.value(QStringLiteral("handle_token")).toString();
        // Copied now, so that a later change to the field does not alter a response already on its
        // way.
        const uint code = answer;
        // The zero timer runs once control is back in the event loop, so the method's reply with
        // the path goes out before the signal. With this object as context, the timer is dropped
        // if the portal is destroyed first.
        QTimer::singleShot(0, this, [this, path, code] {
            QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                               QStringLiteral("Response"));
            response << code << QVariantMap();
            _bus.send(response);
        });
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection _bus;
};

class CameraInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Camera")
public:
    // The portal is also the QObject parent and deletes the adaptor, so create it with new and
    // keep no owner elsewhere.
    explicit CameraInterface(FakePortal *portal) : QDBusAbstractAdaptor(portal), _portal(portal) {}
public Q_SLOTS:
    QDBusObjectPath AccessCamera(const QVariantMap &options)
    {
        return _portal->respond(QStringLiteral("camera"), options);
    }

private:
    FakePortal *_portal;
};

class LocationInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Location")
public:
    explicit LocationInterface(FakePortal *portal) : QDBusAbstractAdaptor(portal), _portal(portal) {}
public Q_SLOTS:
    // Answers at once with a fixed session path and records nothing, so a location request leaves
    // a single entry in the calls, the one from Start.
    QDBusObjectPath CreateSession(const QVariantMap &)
    {
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/session/test/1"));
    }
    // The session and the second argument are ignored; only the options matter, for their
    // handle_token.
    QDBusObjectPath Start(const QDBusObjectPath &, const QString &, const QVariantMap &options)
    {
        return _portal->respond(QStringLiteral("location"), options);
    }

private:
    FakePortal *_portal;
};

} // namespace

class DesktopPortalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining test functions, so none of them runs without
    // its bus.
    void initTestCase() { QVERIFY2(_bus.start(), "dbus-daemon did not start"); }

    void withoutAPortalEverythingIsGranted()
    {
        DesktopRuntimePermissions service;
        for (const RuntimePermission permission :
             {RuntimePermission::camera, RuntimePermission::microphone, RuntimePermission::locationWhenInUse}) {
            QCOMPARE(siteshell::testing::await(service.request(permission)), PermissionStatus::granted);
        }
    }

    void thePortalDecidesCameraAndLocation_data()
    {
        // The column names and types must match the QFETCH lines of the test function, which runs
        // once for each row.
        QTest::addColumn<uint>("answer");
        QTest::addColumn<PermissionStatus>("status");
        QTest::newRow("portal allows") << 0u << PermissionStatus::granted;
        QTest::newRow("portal refuses") << 1u << PermissionStatus::denied;
    }

    void thePortalDecidesCameraAndLocation()
    {
        QFETCH(uint, answer);
        QFETCH(PermissionStatus, status);
        siteshell::testing::BusConnection bus(_bus.address(), QStringLiteral("fake-portal"));
        FakePortal portal(bus.connection());
        new CameraInterface(&portal);
        new LocationInterface(&portal);
        portal.answer = answer;
        // Declared after the connection and the portal, so it is destroyed before both.
        const siteshell::testing::FakeBusService onTheBus(bus.connection(), kService,
                                                          QStringLiteral("/org/freedesktop/portal/desktop"), &portal);
        QVERIFY(onTheBus.isRegistered());

        DesktopRuntimePermissions service;
        QCOMPARE(siteshell::testing::await(service.request(RuntimePermission::camera)), status);
        QCOMPARE(siteshell::testing::await(service.request(RuntimePermission::locationWhenInUse)), status);
        // The portal has no microphone interface: the desktop does not restrict it.
        QCOMPARE(siteshell::testing::await(service.request(RuntimePermission::microphone)), PermissionStatus::granted);
        // The exact list shows that camera and location each asked once, in this order, and that
        // the microphone request never came to respond().
        QCOMPARE(portal.calls, QStringList({"camera", "location"}));
    }

private:
    siteshell::testing::PrivateSessionBus _bus;
};

// No GUI is needed, but the core application's event loop is: the delayed Response depends on it.
QTEST_GUILESS_MAIN(DesktopPortalTest)
#include "desktop_portal_test.moc"
