// The tray: the window closes into it (and only when the desktop shows a tray), its Quit ends the
// program, and "Start when I log in" writes and removes the autostart entry.

#include "app/locator_config.h"
#include "app/main_app.h"
#include "features/site_settings/presentation/site_settings_window.h"
#include "features/webview/presentation/webview_widget.h"
#include "platform/autostart/autostart.h"
#include "platform/notifications/app_badge.h"
#include "platform/tray/program_tray.h"
#include "platform/web_view/site_data.h"
#include "support/await.h"
#include "support/fake_bus_service.h"
#include "support/private_session_bus.h"
#include "support/test_platform.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineView>

using namespace siteshell;

namespace {

/// The arguments that a launcher reads from an Exec value: first the string value's escapes
/// (\\ \s \n \t \r) are undone, then the line is split into arguments, with quotes, the escapes
/// inside them, and "%%" for a literal '%'. Written from the freedesktop desktop-entry rules on their
/// own, so that it checks the writer rather than repeating it.
QStringList execArguments(const QString &value)
{
    // First pass, over the whole value. With the dollar row, "/opt/\\$shop/run" (two backslashes)
    // becomes "/opt/\$shop/run" here, and the second pass then drops the remaining backslash and
    // the quotes.
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            line += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case u's': line += u' '; break;
        case u'n': line += u'\n'; break;
        case u't': line += u'\t'; break;
        case u'r': line += u'\r'; break;
        // Covers the doubled backslash, which becomes one; for an unknown escape the backslash is
        // dropped and the character kept.
        default: line += value[i];
        }
    }
    QStringList arguments;
    qsizetype i = 0;
    while (i < line.size()) {
        // Spaces between arguments are skipped one by one, so several in a row produce no empty
        // argument.
        if (line[i] == u' ') {
            ++i;
            continue;
        }
        QString argument;
        // A quote has this meaning only as the first character of an argument; elsewhere it is
        // taken as an ordinary character.
        const bool quoted = line[i] == u'"';
        if (quoted) {
            ++i;
        }
        while (i < line.size() && (quoted ? line[i] != u'"' : line[i] != u' ')) {
            // Skips the backslash so that the append below takes the next character literally. An
            // escaped quote therefore doesn't end the argument.
            if (quoted && line[i] == u'\\' && i + 1 < line.size()) {
                ++i;
            } else if (line[i] == u'%' && i + 1 < line.size() && line[i + 1] == u'%') {
                ++i;
            }
            // For "%%" the first sign was skipped just above and the second is added here, so
            // "100%%" reads as "100%". A single percent sign passes unchanged.
            argument += line[i++];
        }
        if (quoted) {
            ++i; // the closing quote
        }
        arguments.append(argument);
    }
    return arguments;
}

/// The desktop's tray host, as Qt looks for it (StatusNotifierItem).
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Qt takes a tray as available only if a host is registered, so this answer is what makes the
    // tests' desktop have one.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return _items; }
public Q_SLOTS:
    // Slots are exported to D-Bus under their C++ names, so this name has to match the protocol's
    // method exactly.
    void RegisterStatusNotifierItem(const QString &item) { _items.append(item); }
    void RegisterStatusNotifierHost(const QString &) {}

private:
    QStringList _items;
};

/// Serves the watcher from a thread of its own: Qt asks it with a blocking call, which the test's
/// own thread could not answer.
class TrayHostThread : public QThread {
public:
    explicit TrayHostThread(QString address) : _address(std::move(address)) {}
    QSemaphore ready;
    /// Whether the watcher was on the bus once `ready` was released.
    bool registered = false;

protected:
    void run() override
    {
        testing::BusConnection bus(_address, QStringLiteral("fake-tray-host"));
        FakeStatusNotifierWatcher watcher;
        const testing::FakeBusService service(bus.connection(), QStringLiteral("org.kde.StatusNotifierWatcher"),
                                              QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        registered = service.isRegistered();
        ready.release();
        exec();
    }

private:
    QString _address;
};

// Looks the entry up by object name, not by its visible text. The result is null if there is none,
// so a caller that triggers it directly relies on the entry being there.
QAction *trayAction(platform::ProgramTray *tray, const QString &name)
{
    return tray->icon()->contextMenu()->findChild<QAction *>(name);
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Before anything asks whether there is a tray: the answer is kept for the run.
        _host = std::make_unique<TrayHostThread>(testing::testSessionBus().address());
        _host->start();
        QVERIFY(_host->ready.tryAcquire(1, 10'000));
        QVERIFY(_host->registered);
        _registry = std::make_unique<platform::ServiceRegistry>(QStringLiteral("linux"));
        testing::await(init(_registry.get()));
    }

    void cleanupTestCase()
    {
        _host->quit();
        // A QThread must not be destroyed while it runs, so the thread has to end before its
        // unique_ptr goes.
        _host->wait();
    }

    void closingKeepsTheProgramInTheTrayOnlyWithOne()
    {
        {
            // The desktop has a tray here too, but enableTray is not called, so this window has
            // none and closing it is an ordinary close.
            MainApp withoutTray(_registry.get());
            withoutTray.show();
            QVERIFY(QTest::qWaitForWindowExposed(&withoutTray));
            withoutTray.close();
            QTRY_VERIFY(!withoutTray.isVisible());
            QVERIFY(withoutTray.tray() == nullptr);
        }
        // Checks the fake host first: without it the failures below would say nothing about the
        // program.
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        MainApp app(_registry.get());
        app.enableTray(_registry.get());
        QVERIFY(app.tray() != nullptr);
        QTRY_VERIFY(app.tray()->isVisible());
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        app.close();
        QTRY_VERIFY(!app.isVisible());
        QTest::qWait(300); // a fixed pause: the tray icon must not go away meanwhile
        QVERIFY(app.tray()->isVisible()); // still running, in the tray

        // Triggering the action does what a click on the menu entry would, without opening the
        // menu.
        trayAction(app.tray(), QStringLiteral("trayShow"))->trigger();
        QTRY_VERIFY(app.isVisible());

        // The count drawn over the tray icon.
        const QImage plain = app.tray()->icon()->icon().pixmap(64).toImage();
        platform::showAppBadge({3, false});
        // Read right after the call, so the icon must already be redrawn when showAppBadge
        // returns.
        const QImage counted = app.tray()->icon()->icon().pixmap(64).toImage();
        QVERIFY(counted != plain);
        // Kept for viewing by eye; whether the file could be saved doesn't affect the test.
        counted.save(QDir::temp().filePath(QStringLiteral("siteshell-tray-badge.png")));
        platform::showAppBadge({});

        trayAction(app.tray(), QStringLiteral("trayQuit"))->trigger();
        QTRY_VERIFY(!app.isVisible()); // really closed this time
        // The window disappears on a plain close as well, so only this flag tells quitting from
        // hiding in the tray.
        QVERIFY(app.tray()->isQuitting());
    }

    // The site settings open from the tray while the window stays hidden there, and with their
    // key in the window, each time for the page the screen shows.
    void siteSettingsOpenFromTheTrayAndWithTheirKey()
    {
        MainApp app(_registry.get());
        app.enableTray(_registry.get());
        QTRY_VERIFY(app.tray()->isVisible());
        WebviewWidget *screen = nullptr;
        // The assignment is inside the condition, so each retry searches again until the screen
        // exists and has an address.
        QTRY_VERIFY((screen = app.findChild<WebviewWidget *>()) && !screen->currentUrl().isEmpty());
        // Taken once, as the expected origin for both ways of opening the settings.
        const QString origin = platform::originOfAddress(QUrl(screen->currentUrl()));

        QAction *entry = trayAction(app.tray(), QStringLiteral("traySiteSettings"));
        QVERIFY(entry != nullptr);
        QCOMPARE(entry->text(), QStringLiteral("Site settings\u2026"));
        entry->trigger();
        SiteSettingsWindow *settings = nullptr;
        QTRY_VERIFY((settings = app.findChild<SiteSettingsWindow *>()) && settings->isVisible());
        QCOMPARE(settings->pageOrigin(), origin);
        QVERIFY(!app.isVisible()); // the window stays in the tray
        // The same pointer is used again further down, so closing must hide the window and not
        // delete it.
        settings->close();
        QTRY_VERIFY(!settings->isVisible());

        app.show();
        app.activateWindow();
        // Focus and shortcuts need an active window, not just a visible one.
        QVERIFY(QTest::qWaitForWindowActive(&app));
        auto *view = screen->findChild<QWebEngineView *>();
        view->setFocus();
        // A web view may hand the focus to a widget inside it. The test therefore accepts any
        // focused widget below the screen and sends the key to that one.
        QTRY_VERIFY(QApplication::focusWidget() && screen->isAncestorOf(QApplication::focusWidget()));
        // The key comes from the widget's own constant, so the test follows a changed shortcut.
        QTest::keyClick(QApplication::focusWidget(), WebviewWidget::kSiteSettingsKeys.key(),
                        WebviewWidget::kSiteSettingsKeys.keyboardModifiers());
        QTRY_VERIFY(settings->isVisible());
        QCOMPARE(app.findChildren<SiteSettingsWindow *>().size(), 1); // the same window, brought forward
        QCOMPARE(settings->pageOrigin(), origin);
    }

    void startWhenILogInWritesAndRemovesTheEntry()
    {
        const QString entry = platform::autostartEntryPath();
        // Removes an entry left by an earlier run, so that the file found below was written by
        // this call.
        QFile::remove(entry);
        QVERIFY(platform::setAutostartEnabled(true));
        QVERIFY(platform::isAutostartEnabled());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.startsWith(u"[Desktop Entry]\nType=Application\n"), qPrintable(text));
        // The line breaks on both sides make this match the whole Exec line, so further arguments
        // would fail. The path's escaping is checked by the rows further down.
        QVERIFY2(text.contains(u"\nExec=" + platform::desktopEntryArgument(QCoreApplication::applicationFilePath()) +
                               u" --hidden\n"),
                 qPrintable(text));
        QVERIFY(platform::setAutostartEnabled(false));
        // Switching off has to delete the file, not just mark it as disabled.
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!platform::isAutostartEnabled());
    }

    void programPathsAsDesktopEntryArguments_data()
    {
        // Expected arguments carry two layers: quoting puts a backslash before some characters,
        // then the entry's string rules double every backslash. C++ literals double them once more
        // in the source.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << "/usr/bin/my-shop"
                               << "/usr/bin/my-shop";
        QTest::newRow("space") << "/opt/My Shop/my-shop"
                               << "\"/opt/My Shop/my-shop\"";
        // Quoting adds one backslash before the dollar sign and the string rules make it two,
        // written as four here.
        QTest::newRow("dollar") << "/opt/$shop/run"
                                << "\"/opt/\\\\$shop/run\"";
        QTest::newRow("quote") << "/opt/a\"b/run"
                               << "\"/opt/a\\\\\"b/run\"";
        QTest::newRow("plain, with dots, dashes and letters beyond ASCII")
            << QStringLiteral("/home/zo\u00eb/.local/bin/my_shop-1.0")
            << QStringLiteral("/home/zo\u00eb/.local/bin/my_shop-1.0");
        // A percent sign is doubled but doesn't call for quotes; the space in the next row does.
        QTest::newRow("percent") << "/opt/100%/my-shop"
                                 << "/opt/100%%/my-shop";
        QTest::newRow("percent, quoted") << "/opt/100% off/my-shop"
                                         << "\"/opt/100%% off/my-shop\"";
        // Left single, %u and %f would be field codes that a launcher replaces; doubled, they are
        // plain text.
        QTest::newRow("field code look-alike") << "/opt/%u%f/run"
                                               << "/opt/%%u%%f/run";
        // One backslash becomes two by quoting and four by the string rules, which takes eight in
        // the source.
        QTest::newRow("backslash") << "/opt/a\\b/run"
                                   << "\"/opt/a\\\\\\\\b/run\"";
        QTest::newRow("backtick") << "/opt/`x`/run"
                                  << "\"/opt/\\\\`x\\\\`/run\"";
        // This character needs the quotes around the argument but no backslash inside them. The
        // same goes for the characters in the next row.
        QTest::newRow("single quote") << "/opt/it's/run"
                                      << "\"/opt/it's/run\"";
        QTest::newRow("other reserved characters") << "/opt/~a#b(c)&d;e|f<g>h*i?/run"
                                                   << "\"/opt/~a#b(c)&d;e|f<g>h*i?/run\"";
        // Only the string layer applies to these: each becomes one backslash and a letter, which
        // the first pass of execArguments turns back.
        QTest::newRow("tab and line break") << "/opt/a\tb\nc/run"
                                            << "\"/opt/a\\tb\\nc/run\"";
        // Before the first backtick stand six backslashes: four for the path's own backslash and
        // two for the escaped backtick.
        QTest::newRow("everything at once") << "/opt/$1 \"100%\" \\`x`/run"
                                            << "\"/opt/\\\\$1 \\\\\"100%%\\\\\" \\\\\\\\\\\\`x\\\\`/run\"";
    }

    void programPathsAsDesktopEntryArguments()
    {
        QFETCH(QString, path);
        QFETCH(QString, argument);
        QCOMPARE(platform::desktopEntryArgument(path), argument);

        // Read back as a launcher reads the whole entry's Exec line.
        const QString entry = platform::autostartEntryText(path, QStringLiteral("My Shop"), QString());
        // Six is the length of the searched text, line break included, so exec points at the first
        // character of the value.
        const qsizetype exec = entry.indexOf(u"\nExec=") + 6;
        // Ends at the next line break. One inside the path can't cut the value short, since it is
        // written as an escape.
        const QString value = entry.mid(exec, entry.indexOf(u'\n', exec) - exec);
        // Exactly two arguments must come back, the first equal to the original path; a wrongly
        // quoted space would split it into more.
        QCOMPARE(execArguments(value), (QStringList{path, QString::fromLatin1(platform::kStartHiddenArgument)}));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // Both checks above have already passed at this point, so only the external validation is
        // left out.
        if (validator.isEmpty()) {
            QSKIP("desktop-file-validate is not installed; the entry was checked by reading it back only");
        }
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("my-shop.desktop")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.toUtf8());
        // Closing writes out the buffered text, so the validator reads a complete file.
        file.close();
        QProcess validate;
        validate.start(validator, {file.fileName()});
        QVERIFY(validate.waitForFinished());
        const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
        // The exit code and the output must both be free of errors; other remarks of the validator
        // are accepted.
        QVERIFY2(validate.exitCode() == 0 && !said.contains("error"), said.constData());
    }

private:
    // Both are created in initTestCase and shared by all tests; the host thread keeps serving
    // until cleanupTestCase.
    std::unique_ptr<TrayHostThread> _host;
    std::unique_ptr<platform::ServiceRegistry> _registry;
};

SITESHELL_TEST_MAIN_ON_PRIVATE_BUS(TrayTest)
#include "tray_test.moc"
