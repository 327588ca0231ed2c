// A page's notifications on the desktop: a stand-in notification service on a private session bus
// receives them, replaces by tag, and its click and close reach the page.

#include "platform/notifications/app_badge.h"
#include "platform/notifications/desktop_notifications.h"
#include "support/fake_bus_service.h"
#include "support/fixture_server.h"
#include "support/private_session_bus.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QBuffer>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSystemTrayIcon>
#include <QWebEngineProfile>

using namespace siteshell;

namespace {

// Records one Notify call as the fake service received it, so that a test can run a page's script
// and compare what arrived. A page's notification goes through the presenter and over the bus into
// this record; signals the test sends by hand travel the other way and show up as the page's
// title. The badge tests follow the same pattern with a listener for launcher updates. Most of
// these steps are asynchronous, so checks wait on a title, a list size or a count before going on.
// The tests share the service's bus name and the site origin: the name is released at a test's
// end, the origin in cleanup().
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
    // One entry for each Notify call, replacements included, so its size counts calls and not the
    // notifications now on the desktop. It never shrinks, which keeps the ids made from it unique.
    QList<Shown> shown;
    // Filled by CloseNotification alone; a close that a test plays by sending the signal itself
    // does not appear here.
    QList<uint> closedByTheProgram;
    /// The ids of the notifications on the desktop now.
    QSet<uint> open;
    /// How many notifications came with an icon file that was not there.
    int missingIcons = 0;

public Q_SLOTS:
    // Runs from the test thread's event loop, so a call is recorded only while the test waits. The
    // two unnamed parameters, the icon name and the expiry time, play no part in the checks.
    uint Notify(const QString &appName, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        shown.append({appName, replaces, summary, body, actions, hints});
        const QString icon = hints.value(QStringLiteral("image-path")).toString();
        // Looked up while the call is being handled: an icon file written after the call, or
        // removed too early, is counted even if the folder looks right later.
        if (!icon.isEmpty() && !QFile::exists(icon)) {
            ++missingIcons;
        }
        // A replacement keeps its id, as the notification protocol asks. A new one gets 100 plus
        // its place in the list, which already holds this call: the first call gives 101, and a
        // new one on the third call gives 103. The tests rely on these numbers.
        const uint id = replaces != 0 ? replaces : uint(shown.size()) + 100;
        open.insert(id);
        return id;
    }
    // Sends no NotificationClosed signal in answer, so the presenter has to forget a notification
    // that the page closed without waiting to hear back from the desktop.
    void CloseNotification(uint id)
    {
        closedByTheProgram.append(id);
        open.remove(id);
    }
    // "actions" is what tells a client that clicks can be reported, which the check for the
    // "default" action builds on.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// The page reports through its title, which the test can wait on: "shown: ", "clicked: " or
// "closed: " followed by the text tells both the event and which notification had it. The fixed
// tag makes a later call replace the earlier one, and the global `last` lets the test close the
// newest from outside.
const QByteArray kPage = "<html><head><title>Shop</title><script>"
                         "var last;"
                         "function notify(text){ Notification.requestPermission().then(function(){"
                         " last = new Notification('Order 1057', {body: text, tag: 'order-1057'});"
                         " last.onclick = function(){ document.title = 'clicked: ' + text; };"
                         " last.onclose = function(){ document.title = 'closed: ' + text; };"
                         " last.onshow = function(){ document.title = 'shown: ' + text; }; }); }"
                         "</script></head><body>shop</body></html>";

/// Shows `count` notifications one after the other (each once the previous one is shown), with
/// tags drawn at random from `tags` (one in five without a tag), all with the same icon; the
/// random numbers come from `seed`, so that a failing run can be repeated.
const QByteArray kBurstPage =
    "<html><head><title>Burst</title><script>"
    "var byTag = {}, untagged = [];"
    "function numbers(seed){ return function(){ seed = (seed + 0x6D2B79F5) | 0;"
    " var t = Math.imul(seed ^ (seed >>> 15), 1 | seed); t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;"
    " return ((t ^ (t >>> 14)) >>> 0) / 4294967296; }; }"
    "async function burst(count, tags, seed){ await Notification.requestPermission();"
    " var random = numbers(seed);"
    " for (var i = 0; i < count; i++) {"
    "  var tag = random() < 0.2 ? '' : 'tag-' + Math.floor(random() * tags);"
    "  var n = new Notification('Note ' + i, {body: tag, tag: tag, icon: '/icon.png'});"
    "  await new Promise(function(done){ n.onshow = done; n.onerror = done; });"
    "  if (tag) { byTag[tag] = n; } else { untagged.push(n); } }"
    " document.title = 'burst done'; }"
    "function closeHalf(){ var open = Object.values(byTag).concat(untagged); var closed = 0;"
    " for (var i = 0; i < open.length; i += 2) { open[i].close(); closed++; }"
    " document.title = 'closed ' + closed + ' of ' + open.length; }"
    "</script></head><body>burst</body></html>";

// Builds the icon in memory, so that no image file has to lie beside the test. The bytes serve
// both as the page's icon and as the content of left-over files.
QByteArray pngIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(200, 80, 20));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

/// Tells the presenter which origin is the site's own, as the program does at its start.
void theSiteIs(const QUrl &site)
{
    platform::DesktopNotifications::setSiteOrigin([site](const QUrl &origin) {
        return origin.scheme() == site.scheme() && origin.host() == site.host() && origin.port() == site.port();
    });
}

qsizetype iconFiles()
{
    // Reads the folder afresh on each call and counts only files directly in it, not those in
    // subfolders. A folder that does not exist counts as 0.
    return QDir(platform::DesktopNotifications::iconFolder()).entryList(QDir::Files).size();
}

/// Receives the launcher entry's count as KDE's and Ubuntu's docks do.
class LauncherEntryListener : public QObject {
    Q_OBJECT
public:
    // Grows together with `entries`, so the same index in both lists belongs to the same signal.
    QList<QVariantMap> updates;
    QStringList entries;
public Q_SLOTS:
    // The name and parameter types must match the SLOT() text in the connect calls, which is
    // resolved at run time: a change here makes those connects fail, not the build.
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
        QGuiApplication::setDesktopFileName(QStringLiteral("org.siteshell.NotificationsTest")); // as the program's own
    }

    // What a test gave the presenter points into that test: none of it stays for the next one.
    void cleanup()
    {
        platform::DesktopNotifications::setSiteOrigin(nullptr);
        platform::DesktopNotifications::setWindowToFront(nullptr);
        platform::DesktopNotifications::setTrayIcon(nullptr);
    }

    void notificationsReachTheDesktopAndComeBack()
    {
        testing::BusConnection bus(testing::testSessionBus().address(), QStringLiteral("fake-notifications"));
        FakeNotificationServer server;
        const testing::FakeBusService service(bus.connection(), QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("/org/freedesktop/Notifications"), &server,
                                              QDBusConnection::ExportAllSlots);
        QVERIFY(service.isRegistered());
        int broughtToFront = 0;
        platform::DesktopNotifications::setWindowToFront([&] { ++broughtToFront; });

        testing::FixtureServer site;
        site.addPage(QStringLiteral("/shop.html"), kPage);
        theSiteIs(site.url({}));
        testing::ScreenWindow s(site.url(QStringLiteral("/shop.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Shop")));

        s.page()->runJavaScript(QStringLiteral("notify('Your mug is on its way')"));
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].summary, QStringLiteral("Order 1057"));
        QCOMPARE(server.shown[0].body, QStringLiteral("Your mug is on its way"));
        QCOMPARE(server.shown[0].replaces, 0u);
        QVERIFY(server.shown[0].actions.contains(QStringLiteral("default")));
        QCOMPARE(server.shown[0].hints.value(QStringLiteral("desktop-entry")).toString(),
                 QGuiApplication::desktopFileName());
        QTRY_COMPARE(s.page()->title(), QStringLiteral("shown: Your mug is on its way"));

        // The same tag again: it takes the first one's place on the desktop.
        s.page()->runJavaScript(QStringLiteral("notify('Delivered')"));
        QTRY_COMPARE(server.shown.size(), 2);
        QCOMPARE(server.shown[1].replaces, 101u);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("shown: Delivered"));

        // A click on the desktop: the program comes to the front and the page hears of it.
        QDBusMessage click = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.Notifications"),
                                                        QStringLiteral("ActionInvoked"));
        click << 101u << QStringLiteral("default");
        bus.connection().send(click);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("clicked: Delivered"));
        QCOMPARE(broughtToFront, 1);

        // Closed by the page: gone from the desktop too.
        s.page()->runJavaScript(QStringLiteral("last.close()"));
        QTRY_COMPARE(server.closedByTheProgram, QList<uint>{101u});

        // Closed on the desktop: the page hears of it.
        s.page()->runJavaScript(QStringLiteral("notify('Returned')"));
        QTRY_COMPARE(server.shown.size(), 3);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("shown: Returned"));
        QDBusMessage closed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("NotificationClosed"));
        closed << 103u << 2u;
        bus.connection().send(closed);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("closed: Returned"));
    }

    // A page that shows notification after notification leaves no more icon files than it has
    // notifications on the desktop, none once they have closed, and the presenter keeps nothing
    // of the closed ones.
    void iconFilesLiveAsLongAsTheirNotifications()
    {
        testing::BusConnection bus(testing::testSessionBus().address(), QStringLiteral("fake-notifications-burst"));
        FakeNotificationServer server;
        const testing::FakeBusService service(bus.connection(), QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("/org/freedesktop/Notifications"), &server,
                                              QDBusConnection::ExportAllSlots);
        QVERIFY(service.isRegistered());

        testing::FixtureServer site;
        site.addPage(QStringLiteral("/burst.html"), kBurstPage);
        site.addPage(QStringLiteral("/icon.png"), pngIcon());
        theSiteIs(site.url({}));
        testing::ScreenWindow s(site.url(QStringLiteral("/burst.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Burst")));
        auto *presenter = s.page()->profile()->findChild<platform::DesktopNotifications *>();
        QVERIFY(presenter);
        QTRY_COMPARE(presenter->shownCount(), 0); // what earlier tests showed has gone
        QTRY_COMPARE(iconFiles(), 0);
        const qsizetype children = presenter->children().size();

        const int count = 1000;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("Notification tags drawn from seed %u", seed);
        s.page()->runJavaScript(QStringLiteral("burst(%1, 40, %2)").arg(count).arg(seed));
        QElapsedTimer waited;
        waited.start();
        qsizetype mostFiles = 0;
        while (s.page()->title() != u"burst done" && waited.elapsed() < 180'000) {
            QTest::qWait(10);
            const qsizetype files = iconFiles();
            mostFiles = std::max(mostFiles, files);
            QVERIFY2(files <= presenter->shownCount(),
                     qPrintable(
                         QStringLiteral("%1 icon files for %2 notifications").arg(files).arg(presenter->shownCount())));
        }
        QCOMPARE(s.page()->title(), QStringLiteral("burst done"));
        QCOMPARE(server.shown.size(), count);
        QCOMPARE(server.missingIcons, 0);
        QTRY_COMPARE(presenter->shownCount(), server.open.size());
        QVERIFY(server.open.size() < count); // tags did replace
        QCOMPARE(iconFiles(), server.open.size()); // each shown one has its icon
        QVERIFY2(mostFiles <= server.open.size(), qPrintable(QString::number(mostFiles)));

        // One file name per origin and tag, and one of its own for each untagged notification.
        QHash<QString, QString> tagOfIcon;
        int untagged = 0;
        const QRegularExpression hashedName(QStringLiteral("^[0-9a-f]{64}\\.png$"));
        for (const Shown &shown : std::as_const(server.shown)) {
            const QString icon = shown.hints.value(QStringLiteral("image-path")).toString();
            QVERIFY2(!icon.isEmpty(), qPrintable(shown.summary)); // every one came with its icon
            const QString tag = shown.body;
            untagged += tag.isEmpty() ? 1 : 0;
            QVERIFY2(tag.isEmpty() || hashedName.match(QFileInfo(icon).fileName()).hasMatch(), qPrintable(icon));
            if (tagOfIcon.contains(icon)) {
                QVERIFY2(!tag.isEmpty() && tagOfIcon.value(icon) == tag,
                         qPrintable(icon + u" for \"" + tag + u"\" and \"" + tagOfIcon.value(icon) + u'"'));
            }
            tagOfIcon.insert(icon, tag);
        }
        QVERIFY(untagged > 0);

        // The page closes half of them, the desktop the rest.
        const qsizetype openBefore = server.open.size();
        s.page()->runJavaScript(QStringLiteral("closeHalf()"));
        QTRY_VERIFY(s.page()->title().startsWith(u"closed "));
        const QStringList closing = s.page()->title().split(u' '); // "closed <k> of <n>"
        QCOMPARE(qsizetype(closing.at(3).toLongLong()), openBefore); // the page's count and the desktop's agree
        QTRY_COMPARE(server.open.size(), qsizetype(closing.at(3).toLongLong() - closing.at(1).toLongLong()));
        QTRY_COMPARE(presenter->shownCount(), server.open.size());
        QCOMPARE(iconFiles(), server.open.size());

        for (const uint id : QSet<uint>(server.open)) {
            QDBusMessage closed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                             QStringLiteral("org.freedesktop.Notifications"),
                                                             QStringLiteral("NotificationClosed"));
            closed << id << 2u;
            bus.connection().send(closed);
        }
        server.open.clear();
        QTRY_COMPARE(presenter->shownCount(), 0);
        QCOMPARE(iconFiles(), 0);
        QTRY_COMPARE(presenter->children().size(), children); // the closed notifications are deleted
    }

    // A notification of another origin than the site's own says whose it is: the page could
    // write any site's name into its text.
    void aNotificationOfAnotherOriginNamesIt()
    {
        testing::BusConnection bus(testing::testSessionBus().address(), QStringLiteral("fake-notifications-other"));
        FakeNotificationServer server;
        const testing::FakeBusService service(bus.connection(), QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("/org/freedesktop/Notifications"), &server,
                                              QDBusConnection::ExportAllSlots);
        QVERIFY(service.isRegistered());

        testing::FixtureServer site;
        site.addPage(QStringLiteral("/shop.html"), kPage);
        testing::FixtureServer other; // another port: another origin
        other.addPage(QStringLiteral("/shop.html"), kPage);
        theSiteIs(site.url({}));
        testing::ScreenWindow s(site.url(QStringLiteral("/shop.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Shop")));
        s.page()->runJavaScript(QStringLiteral("notify('Your mug is on its way')"));
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].body, QStringLiteral("Your mug is on its way")); // the site's own: as written

        s.page()->load(other.url(QStringLiteral("/shop.html")));
        QTRY_COMPARE(s.evaluate(QStringLiteral("location.port")), QString::number(other.url({}).port()));
        s.page()->runJavaScript(QStringLiteral("notify('Your parcel is held: pay the duty')"));
        // Another origin is asked about first.
        QTRY_VERIFY(s.visibleChild(QStringLiteral("permissionAllow")) != nullptr);
        s.clickWidget(QStringLiteral("permissionAllow"));
        QTRY_COMPARE(server.shown.size(), 2);
        QCOMPARE(server.shown[1].summary, QStringLiteral("Order 1057"));
        QCOMPARE(server.shown[1].body, other.url({}).authority() + u"\nYour parcel is held: pay the duty");

        // Closed on the desktop, so that the next test starts with none.
        auto *presenter = s.page()->profile()->findChild<platform::DesktopNotifications *>();
        for (const uint id : QSet<uint>(server.open)) {
            QDBusMessage closed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                             QStringLiteral("org.freedesktop.Notifications"),
                                                             QStringLiteral("NotificationClosed"));
            closed << id << 2u;
            bus.connection().send(closed);
        }
        QTRY_COMPARE(presenter->shownCount(), 0);
    }

    // Each row gives an origin with a title and message, and the text expected from them. The
    // plain literals in the rows become QString values, as their columns require.
    void theTextNamesAnotherOrigin_data()
    {
        QTest::addColumn<bool>("siteKnown");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownBody");
        const QString mug = QStringLiteral("Your mug is on its way");
        // Builds the body expected for a foreign origin: the host, a line break, then the message.
        const auto from = [&mug](const QString &host) { return QString(host + u'\n' + mug); };
        // Who a host belongs to is told by its last labels, so a long one must lose its front: the
        // row expects an ellipsis and "verify-session.evil.example", not the beginning that
        // resembles the shop's address.
        const QString longHost = QStringLiteral("https://accounts.shop-example.com.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."
                                                "verify-session.evil.example");
        QTest::newRow("the site's own") << true << "https://shop.example.com" << "Order 1057" << mug << "Order 1057"
                                        << mug;
        // U+202E turns the direction of the text after it. The site's own title keeps it
        // untouched, while the row for another site expects it spelled out as <U+202E>. The escape
        // takes exactly four hex digits, so "7501" is ordinary text.
        QTest::newRow("the site's own, as the page wrote it")
            << true << "https://shop.example.com" << "Order\u202E7501" << mug << "Order\u202E7501" << mug;
        QTest::newRow("another site") << true << "https://evil.example" << "Order 1057" << mug << "Order 1057"
                                      << from(QStringLiteral("evil.example"));
        // Same scheme and host, yet another origin; the port is named too, as the host alone would
        // look like the site itself.
        QTest::newRow("the site's host on another port")
            << true << "https://shop.example.com:8443" << "Order 1057" << mug << "Order 1057"
            << from(QStringLiteral("shop.example.com:8443"));
        QTest::newRow("a long host keeps its end") << true << longHost << "Order 1057" << mug << "Order 1057"
                                                   << from(QStringLiteral("\u2026verify-session.evil.example"));
        QTest::newRow("invisibles in another site's title")
            << true << "https://evil.example" << "Bank\u202Eelpmaxe" << mug << "Bank<U+202E>elpmaxe"
            << from(QStringLiteral("evil.example"));
        // With no message the body is the host alone, without a line break after it.
        QTest::newRow("no text of its own")
            << true << "https://evil.example" << "Order 1057" << QString() << "Order 1057" << "evil.example";
        // As long as no site is set, no origin counts as the site's own, so even the shop's
        // address is named.
        QTest::newRow("site not known yet: named") << false << "https://shop.example.com" << "Order 1057" << mug
                                                   << "Order 1057" << from(QStringLiteral("shop.example.com"));
    }
    void theTextNamesAnotherOrigin()
    {
        QFETCH(bool, siteKnown);
        QFETCH(QString, origin);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownBody);
        // The other rows run with no origin set, as cleanup() has cleared the one from the row
        // before.
        if (siteKnown) {
            theSiteIs(QUrl(QStringLiteral("https://shop.example.com")));
        }
        // Called directly, with neither page nor bus: the text depends only on these arguments and
        // the origin set above.
        const platform::DesktopNotifications::Text text =
            platform::DesktopNotifications::shownText(QUrl(origin), title, message);
        QCOMPARE(text.title, shownTitle);
        QCOMPARE(text.body, shownBody);
    }

    // The tray shows one message at a time: an earlier notification is closed (the page hears of
    // it) when a later one takes the tray, so that the presenter keeps one at most.
    void theTrayKeepsOnlyTheLatestNotification()
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkGreen);
        QSystemTrayIcon tray{QIcon(pixmap)};
        tray.show();
        platform::DesktopNotifications::setTrayIcon(&tray);

        testing::FixtureServer site;
        site.addPage(QStringLiteral("/burst.html"), kBurstPage);
        testing::ScreenWindow s(site.url(QStringLiteral("/burst.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Burst")));
        auto *presenter = s.page()->profile()->findChild<platform::DesktopNotifications *>();
        QVERIFY(presenter);
        QTRY_COMPARE(presenter->shownCount(), 0);

        s.page()->runJavaScript(
            QStringLiteral("window.closedInTray = 0; (async function(){ await Notification.requestPermission();"
                           " for (var i = 0; i < 5; i++) { var n = new Notification('In the tray ' + i);"
                           "  n.onclose = function(){ window.closedInTray++; };"
                           "  await new Promise(function(done){ n.onshow = done; n.onerror = done; }); }"
                           " document.title = 'tray done'; })()"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("tray done"));
        QCOMPARE(presenter->shownCount(), 1);
        QTRY_COMPARE(s.evaluate(QStringLiteral("window.closedInTray")), QStringLiteral("4")); // the four earlier ones
        QCOMPARE(presenter->shownCount(), 1);
    }

    void iconFolderIsEmptiedWhenThePresenterIsInstalled()
    {
        const QString folder = platform::DesktopNotifications::iconFolder();
        // Creates the icon folder along with the subfolder, in case it is not there yet.
        QVERIFY(QDir().mkpath(folder + u"/left-over"));
        // One file lies in the folder and one in a subfolder, so removing only the files at the
        // top would not pass.
        for (const QString &name : {QStringLiteral("0123abcd.png"), QStringLiteral("left-over/untagged-7.png")}) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pngIcon());
        }
        QWebEngineProfile profile; // as at start-up: a profile that gets its presenter
        platform::DesktopNotifications::install(&profile);
        // Folders are listed as well as files, so the subfolder itself must be gone. Nothing is
        // waited for: the folder has to be empty when install() returns.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void pageBadgeAndTitleCountReachTheLauncher()
    {
        testing::BusConnection bus(testing::testSessionBus().address(), QStringLiteral("fake-dock"));
        LauncherEntryListener dock;
        QVERIFY(bus.connection().connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                         QStringLiteral("Update"), &dock, SLOT(Update(QString, QVariantMap))));
        testing::FixtureServer site;
        site.addPage(QStringLiteral("/mail.html"), "<html><head><title>Inbox</title></head><body>mail</body></html>");
        site.addPage(QStringLiteral("/counted.html"),
                     "<html><head><title>(5) Inbox</title></head><body>mail</body></html>");
        {
            testing::ScreenWindow s(site.url(QStringLiteral("/mail.html")));
            QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Inbox")));
            QTest::qWait(200); // a fixed pause: nothing must be sent meanwhile
            QVERIFY(dock.updates.isEmpty()); // nothing to say: nothing sent

            s.page()->runJavaScript(QStringLiteral("navigator.setAppBadge(3)"));
            QTRY_COMPARE(dock.updates.size(), 1);
            QCOMPARE(dock.entries.last(), u"application://" + QGuiApplication::desktopFileName() + u".desktop");
            QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 3);
            QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), true);

            s.page()->runJavaScript(QStringLiteral("navigator.clearAppBadge()"));
            QTRY_COMPARE(dock.updates.size(), 2);
            QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), false);
        }
        testing::ScreenWindow s(site.url(QStringLiteral("/counted.html")));
        QTRY_COMPARE(dock.updates.size(), 3);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 5);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), true);
        // A page that counts by itself (as web mail does) changes its title long after it loaded.
        s.page()->runJavaScript(QStringLiteral("document.title = '(7) Inbox'"));
        QTRY_COMPARE(dock.updates.size(), 4);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 7);
        QCOMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("(7) Inbox")));

        // A site address that sends the page on to another site: that site's count is not the site's.
        testing::FixtureServer elsewhere;
        elsewhere.addPage(QStringLiteral("/landing.html"),
                          "<html><head><title>(9) Landing</title></head><body>landing</body></html>");
        site.addRedirect(QStringLiteral("/hop"), elsewhere.url(QStringLiteral("/landing.html")));
        s.page()->runJavaScript(QStringLiteral("location.href = '/hop'"));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("(9) Landing")));
        QTRY_COMPARE(dock.updates.size(), 5);
        QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), false);
    }

    // A page that counts in a loop reaches the dock a few times a second, ending with its last count.
    void aPageCountingInALoopReachesTheDockAFewTimes()
    {
        testing::BusConnection bus(testing::testSessionBus().address(), QStringLiteral("fake-dock-loop"));
        LauncherEntryListener dock;
        QVERIFY(bus.connection().connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                         QStringLiteral("Update"), &dock, SLOT(Update(QString, QVariantMap))));
        testing::FixtureServer site;
        site.addPage(QStringLiteral("/mail.html"), "<html><head><title>Inbox</title></head><body>mail</body></html>");
        testing::ScreenWindow s(site.url(QStringLiteral("/mail.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Inbox")));
        QTest::qWait(300); // a fixed pause: past the interval of anything sent before, which no signal marks
        s.page()->runJavaScript(QStringLiteral(
            "let i = 0; const t = setInterval(() => { i++; document.title = '(' + i + ') Inbox';"
            " navigator.setAppBadge(i); if (i === 200) { clearInterval(t); document.title = 'done'; } }, 1);"));
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("done"), 10'000);
        QTRY_VERIFY(!dock.updates.isEmpty() && dock.updates.last().value(QStringLiteral("count")).toLongLong() == 200);
        QTest::qWait(400); // a fixed pause: no later update must undo the last count
        QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 200);
        // 200 changes over about a second: a handful of updates, not one for each change.
        QVERIFY2(dock.updates.size() <= 10, qPrintable(QString::number(dock.updates.size())));
    }

    // The rows set out the form that counts: optional white space, an opening bracket, one to six
    // ASCII digits, perhaps a plus, and a closing bracket. Whatever follows is ignored.
    void countInTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count"); // -1: none
        QTest::newRow("count") << "(3) Inbox" << 3;
        QTest::newRow("many") << "(120) Inbox - Mail" << 120;
        // The plus is dropped, so "99+" is reported as 99.
        QTest::newRow("capped with a plus") << "(99+) Chat" << 99;
        QTest::newRow("leading space") << "  (2) Orders" << 2;
        QTest::newRow("none") << "Inbox" << -1;
        QTest::newRow("not at the start") << "Inbox (3)" << -1;
        QTest::newRow("not a number") << "(new) Inbox" << -1;
        QTest::newRow("tab before") << "\t(4) Inbox" << 4;
        // Six digits are the most accepted, and the next row, with seven, gives no count at all
        // instead of a shortened one. The number therefore always fits an int.
        QTest::newRow("six digits") << "(123456) Inbox" << 123456;
        QTest::newRow("seven digits") << "(1234567) Inbox" << -1;
        QTest::newRow("empty") << "() Inbox" << -1;
        QTest::newRow("not closed") << "(3 Inbox" << -1;
        // The title ends right after the bracket, so the reader must not look for a digit beyond
        // the end.
        QTest::newRow("only the opening") << "(" << -1;
        // U+0663 is the Arabic-Indic digit three, which Unicode also classes as a digit; only 0 to
        // 9 may count.
        QTest::newRow("other digits") << "(\u0663) Inbox" << -1;
    }

    void countInTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(int, count);
        // Turns the table's -1 into the empty optional that countInTitle() returns when it finds
        // no count.
        QCOMPARE(platform::countInTitle(title), count < 0 ? std::nullopt : std::optional(count));
    }
};

// The .moc file is included below because the Q_OBJECT classes are declared in this .cpp and not
// in a header.
SITESHELL_TEST_MAIN_ON_PRIVATE_BUS(NotificationsTest)
#include "notifications_test.moc"
