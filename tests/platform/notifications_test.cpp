// A page's notifications on the desktop: a stand-in notification service on a private session bus
// receives them, replaces by tag, and its click and close reach the page.

#include "platform/notifications/app_badge.h"
#include "platform/notifications/desktop_notifications.h"
#include "support/private_session_bus.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

using namespace siteshell;

namespace {

// One call to Notify, kept so that the test can look at it later. Notify fills it with a braced
// list, so the order of the fields must stay the order used there.
struct Shown {
    QString appName;
    uint replaces;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

/// The desktop's notification service, as far as the program uses it.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<Shown> shown;
    QList<uint> closedByTheProgram;

public Q_SLOTS:
    // The two unnamed parameters, the icon and the timeout, are not looked at but must stay: the
    // D-Bus signature is made from the parameter types, and a call with other types would not
    // reach this slot.
    uint Notify(const QString &appName, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        shown.append({appName, replaces, summary, body, actions, hints});
        // A replacement keeps its id; a new notification gets 100 plus the number of calls so far.
        // The first call returns 101, a second one that replaces 101 returns 101 again, and a
        // third, new one returns 103, because replacements are counted in the list too.
        return replaces != 0 ? replaces : uint(shown.size()) + 100;
    }
    // The id is only noted down. No NotificationClosed signal goes back, so a title that says
    // "closed" cannot come from here.
    void CloseNotification(uint id) { closedByTheProgram.append(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// The page reports through its title: each handler of the notification writes what happened and
// the text it was created with. The notification is kept in the global `last` so that a later
// script can close it, and the fixed tag makes each call to notify() replace the one before.
const QByteArray kPage =
    "<html><head><title>Shop</title><script>"
    "var last;"
    "function notify(text){ Notification.requestPermission().then(function(){"
    " last = new Notification('Order 1057', {body: text, tag: 'order-1057'});"
    " last.onclick = function(){ document.title = 'clicked: ' + text; };"
    " last.onclose = function(){ document.title = 'closed: ' + text; };"
    " last.onshow = function(){ document.title = 'shown: ' + text; }; }); }"
    "</script></head><body>shop</body></html>";

/// Receives the launcher entry's count as KDE's and Ubuntu's docks do.
class LauncherEntryListener : public QObject {
    Q_OBJECT
public:
    // Grows in step with `entries`: the same index in both lists belongs to the same signal.
    QList<QVariantMap> updates;
    QStringList entries;
public Q_SLOTS:
    // The tests connect this slot by its signature as text, SLOT(Update(QString, QVariantMap)). If
    // the parameter types change, that text must change with them, or the connection fails at run
    // time and not at compile time.
    void Update(const QString &entry, const QVariantMap &properties)
    {
        entries.append(entry);
        updates.append(properties);
    }
};

} // namespace

class NotificationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // This has to come before the tests, as each one that uses D-Bus connects to the address
        // of this bus.
        QVERIFY2(_bus.start(), "dbus-daemon did not start");
        // Both the notification's desktop-entry hint and the launcher entry's address are compared
        // with this name further down.
        QGuiApplication::setDesktopFileName(QStringLiteral("org.siteshell.NotificationsTest")); // as the program's own
    }

    void notificationsReachTheDesktopAndComeBack()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(_bus.address(), QStringLiteral("fake-notifications"));
        FakeNotificationServer server;
        // The server is a plain object without adaptors, so its slots must be exported explicitly.
        // It is registered before the service name is taken: whoever sees the name finds the
        // object already there.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Counts the calls of the callback, so that the test can tell one call from several.
        int broughtToFront = 0;
        platform::DesktopNotifications::setWindowToFront([&] { ++broughtToFront; });

        testing::FixtureServer site;
        site.addPage(QStringLiteral("/shop.html"), kPage);
        testing::ScreenWindow s(site.url(QStringLiteral("/shop.html")));
        // The title shows that the page has loaded and notify() exists; a script run earlier could
        // find no such function.
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Shop")));

        s.page()->runJavaScript(QStringLiteral("notify('Your mug is on its way')"));
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].summary, QStringLiteral("Order 1057"));
        QCOMPARE(server.shown[0].body, QStringLiteral("Your mug is on its way"));
        // Zero is how a caller of Notify says that nothing is replaced.
        QCOMPARE(server.shown[0].replaces, 0u);
        // A click on the notification itself is reported as the action named "default", and a
        // service only offers the actions it was given.
        QVERIFY(server.shown[0].actions.contains(QStringLiteral("default")));
        QCOMPARE(server.shown[0].hints.value(QStringLiteral("desktop-entry")).toString(), QGuiApplication::desktopFileName());
        // The page's onshow runs apart from the call on the bus, so the title is waited for as
        // well.
        QTRY_COMPARE(s.page()->title(), QStringLiteral("shown: Your mug is on its way"));

        // The same tag again: it takes the first one's place on the desktop.
        s.page()->runJavaScript(QStringLiteral("notify('Delivered')"));
        QTRY_COMPARE(server.shown.size(), 2);
        // The id that the server returned for the first notification: 100 + 1.
        QCOMPARE(server.shown[1].replaces, 101u);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("shown: Delivered"));

        // A click on the desktop: the program comes to the front and the page hears of it.
        QDBusMessage click = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.Notifications"),
                                                        QStringLiteral("ActionInvoked"));
        // The arguments are the id and the action's key. The id is still 101 because the
        // replacement kept it.
        click << 101u << QStringLiteral("default");
        // Sent on the connection that owns the service name, so a receiver that listens to that
        // service alone takes it too.
        bus.send(click);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("clicked: Delivered"));
        // Compared without waiting: by the time the page has changed its title, the callback must
        // already have run, and only once.
        QCOMPARE(broughtToFront, 1);

        // Closed by the page: gone from the desktop too.
        s.page()->runJavaScript(QStringLiteral("last.close()"));
        // The whole list is compared, so neither the replacement before nor anything else may have
        // closed a notification.
        QTRY_COMPARE(server.closedByTheProgram, QList<uint>{101u});

        // Closed on the desktop: the page hears of it.
        s.page()->runJavaScript(QStringLiteral("notify('Returned')"));
        QTRY_COMPARE(server.shown.size(), 3);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("shown: Returned"));
        QDBusMessage closed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("NotificationClosed"));
        // The id and the reason, both unsigned as the signal's signature asks. The id is 103
        // because this was the third call and, with the former notification closed, a new one: 3 +
        // 100. Had the program asked to replace 101, the server would have returned 101 and this
        // signal would match nothing.
        closed << 103u << 2u;
        bus.send(closed);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("closed: Returned"));

        // The name is given up before the object, the reverse of the registration, so that the
        // name never stands without its object.
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    void pageBadgeAndTitleCountReachTheLauncher()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(_bus.address(), QStringLiteral("fake-dock"));
        LauncherEntryListener dock;
        // An empty service and path match every sender and every object path, as a dock does not
        // know beforehand which program will send or from where.
        QVERIFY(bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                            &dock, SLOT(Update(QString, QVariantMap))));
        testing::FixtureServer site;
        site.addPage(QStringLiteral("/mail.html"), "<html><head><title>Inbox</title></head><body>mail</body></html>");
        site.addPage(QStringLiteral("/counted.html"), "<html><head><title>(5) Inbox</title></head><body>mail</body></html>");
        {
            // The block closes this window before the next page opens, so that only one page at a
            // time has a count to show.
            testing::ScreenWindow s(site.url(QStringLiteral("/mail.html")));
            QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Inbox")));
            // That nothing comes cannot be polled for, so the test gives an unwanted update a
            // fixed time to arrive.
            QTest::qWait(200);
            QVERIFY(dock.updates.isEmpty()); // nothing to say: nothing sent

            s.page()->runJavaScript(QStringLiteral("navigator.setAppBadge(3)"));
            QTRY_COMPARE(dock.updates.size(), 1);
            // Docks find the launcher by this address, which is made from the name of the desktop
            // file set in initTestCase.
            QCOMPARE(dock.entries.last(), u"application://" + QGuiApplication::desktopFileName() + u".desktop");
            QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 3);
            QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), true);

            s.page()->runJavaScript(QStringLiteral("navigator.clearAppBadge()"));
            QTRY_COMPARE(dock.updates.size(), 2);
            // Only the visibility matters once the badge is cleared; the count sent along is left
            // open.
            QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), false);
        }
        testing::ScreenWindow s(site.url(QStringLiteral("/counted.html")));
        // The list goes on from the two updates of the first window. This page never calls
        // setAppBadge, so the third one must come from the "(5)" in its title.
        QTRY_COMPARE(dock.updates.size(), 3);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 5);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), true);
        // A page that counts by itself (as web mail does) changes its title long after it loaded.
        s.page()->runJavaScript(QStringLiteral("document.title = '(7) Inbox'"));
        QTRY_COMPARE(dock.updates.size(), 4);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 7);
        // The count is read from the title but not cut out of it.
        QCOMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("(7) Inbox")));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-dock"));
    }

    // A page that counts in a loop reaches the dock a few times a second, ending with its last count.
    void aPageCountingInALoopReachesTheDockAFewTimes()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(_bus.address(), QStringLiteral("fake-dock-loop"));
        LauncherEntryListener dock;
        QVERIFY(bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                            &dock, SLOT(Update(QString, QVariantMap))));
        testing::FixtureServer site;
        site.addPage(QStringLiteral("/mail.html"), "<html><head><title>Inbox</title></head><body>mail</body></html>");
        testing::ScreenWindow s(site.url(QStringLiteral("/mail.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Inbox")));
        QTest::qWait(300); // past the interval of anything sent before
        // Each round sets the title and the badge to the same number. After round 200 the title
        // becomes "done", which holds no count, so a last count of 200 shows that the badge still
        // stands when the title has none.
        s.page()->runJavaScript(QStringLiteral(
            "let i = 0; const t = setInterval(() => { i++; document.title = '(' + i + ') Inbox';"
            " navigator.setAppBadge(i); if (i === 200) { clearInterval(t); document.title = 'done'; } }, 1);"));
        // Browsers stretch repeated 1 ms timers to about 4 ms, so 200 rounds take some 0.8 s; the
        // long limit is for slow machines.
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("done"), 10'000);
        // The check for an empty list comes first because last() must not be called on one.
        QTRY_VERIFY(!dock.updates.isEmpty() && dock.updates.last().value(QStringLiteral("count")).toLongLong() == 200);
        // Time for a late update to arrive: an older count sent after 200 would show in the next
        // line.
        QTest::qWait(400);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 200);
        // 200 changes over about a second: a handful of updates, not one for each change.
        QVERIFY2(dock.updates.size() <= 10, qPrintable(QString::number(dock.updates.size())));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-dock-loop"));
    }

    void countInTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("count") << "(3) Inbox" << 3;
        QTest::newRow("many") << "(120) Inbox - Mail" << 120;
        // The plus is dropped: "(99+)" counts as 99.
        QTest::newRow("capped with a plus") << "(99+) Chat" << 99;
        QTest::newRow("leading space") << "  (2) Orders" << 2;
        QTest::newRow("none") << "Inbox" << -1;
        // Only brackets at the start count; a number further on may belong to the name of the
        // page.
        QTest::newRow("not at the start") << "Inbox (3)" << -1;
        QTest::newRow("not a number") << "(new) Inbox" << -1;
    }

    void countInTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(int, count);
        // A test column holds a plain int, so -1 stands for "no count" and is turned back into an
        // empty optional here.
        QCOMPARE(platform::countInTitle(title), count < 0 ? std::nullopt : std::optional(count));
    }

private:
    // A member and not a local, because the bus must outlive each test that connects to it.
    testing::PrivateSessionBus _bus;
};

SITESHELL_TEST_MAIN(NotificationsTest)
#include "notifications_test.moc"
