/*
 * Runs the start-up sequence with two kinds of steps: RecordingSteps, whose overrides append a
 * word to a string list, and the real StartUpSteps on a registry made by the test. The recorded
 * list shows both the order of the steps and the point where a run stops, at a title-bar process
 * or at a filling that throws. With the real steps, the tests look at the registry, the mounted
 * root and the top-level windows instead. The last tests cover how title-bar arguments are
 * recognised and what happens when a plugin's registration throws.
 */
#include "app/main_app.h"
#include "app/start_up.h"
#include "platform/async/later_turn.h"
#include "platform/plugins/active_implementation.h"
#include "platform/plugins/plugin_registration.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/web_window/title_bar.h"
#include "support/await.h"
#include "support/captured_output.h"
#include "support/test_platform.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace siteshell {
namespace {

// The two awaits between the entries leave room for a caller that did not wait for this task to
// log "mount" before "push done".
QCoro::Task<> slowPushStep(QStringList *log)
{
    log->append(QStringLiteral("push started"));
    co_await platform::laterTurn();
    co_await platform::laterTurn();
    log->append(QStringLiteral("push done"));
}

// Logs before it throws, so "configure" in the list means that the filling began, not that it
// succeeded. The throw follows an await, so the failure comes out of a resumed coroutine.
QCoro::Task<> failingFilling(QStringList *log)
{
    log->append(QStringLiteral("configure"));
    co_await platform::laterTurn();
    throw platform::ServiceNotRegistered("the preference store cannot be obtained");
}

QCoro::Task<> quickFilling(QStringList *log)
{
    log->append(QStringLiteral("configure"));
    co_await platform::laterTurn();
}

/// Steps that record what runs, in order.
class RecordingSteps final : public StartUpSteps {
public:
    // The base class gets a null registry, which is enough because the overrides touch nothing but
    // the log.
    explicit RecordingSteps(QStringList *log, bool isTitleBar = false)
        : StartUpSteps(nullptr), _log(log), _isTitleBar(isTitleBar)
    {}

    void bindToolkit() override { _log->append(QStringLiteral("bind")); }
    // Ignores the arguments and answers with the constructor's flag, so the order tests do not
    // depend on how arguments are parsed.
    bool isTitleBarProcess(const QStringList &) override
    {
        _log->append(QStringLiteral("title-bar check"));
        return _isTitleBar;
    }
    // Reads `fillingFails` when the step runs, so a test may set it after construction but must do
    // so before starting the entry point.
    QCoro::Task<> configureDependencies() override { return fillingFails ? failingFilling(_log) : quickFilling(_log); }
    QCoro::Task<> pushStartUp() override { return slowPushStep(_log); }
    void mountRoot() override { _log->append(QStringLiteral("mount")); }

    bool fillingFails = false;

private:
    // Not owned. The coroutines above hold the same pointer, so the list must outlive them as well
    // as the steps.
    QStringList *_log;
    bool _isTitleBar;
};

const QStringList kTitleBarArguments{QString::fromUtf16(platform::kTitleBarMarker), QStringLiteral("3")};

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsRunInOrderAndThePushStepIsAwaitedBeforeMounting()
    {
        QStringList log;
        RecordingSteps steps(&log);
        testing::await(runEntryPoint({}, &steps));
        QCOMPARE(log, QStringList({"bind", "title-bar check", "configure", "push started", "push done", "mount"}));
    }

    void titleBarProcessSkipsTheProgramsStartUp()
    {
        QStringList log;
        RecordingSteps steps(&log, /*isTitleBar=*/true);
        testing::await(runEntryPoint(kTitleBarArguments, &steps));
        QCOMPARE(log, QStringList({"bind", "title-bar check"}));
    }

    void failingFillingRunsNoPushStepAndMountsNothing()
    {
        QStringList log;
        RecordingSteps steps(&log);
        steps.fillingFails = true;
        // The exception must reach the awaiting caller with its own type, not only stop the later
        // steps.
        QVERIFY_THROWS_EXCEPTION(platform::ServiceNotRegistered, testing::await(runEntryPoint({}, &steps)));
        QCOMPARE(log, QStringList({"bind", "title-bar check", "configure"}));
    }

    void failedStartUpIsReportedAndEndsTheProcessWithAnError()
    {
        QStringList log;
        RecordingSteps steps(&log);
        steps.fillingFails = true;
        // Capturing begins before the start, so that the line printed while the event loop runs
        // falls within it.
        testing::CapturedOutput errors(stderr);
        startEntryPoint({}, &steps);
        // The filling waits for a later turn, so its failure only comes up while the event loop
        // runs. The failed start must then end the loop with status 1.
        const int status = QCoreApplication::exec();
        QCOMPARE(status, 1);
        QCOMPARE(errors.text(), QByteArray("Start-up failed: the preference store cannot be obtained\n"));
        QVERIFY(!log.contains("mount"));
    }

    void programStepsMountTheRootOnceTheRegistryIsFilled()
    {
        // The filling needs an active preference store; without one it throws
        // NoActiveImplementation, as the test that installs a null store shows.
        platform::registerIniPreferenceStore();
        platform::ServiceRegistry registry(QStringLiteral("windows"));
        StartUpSteps steps(&registry);
        // Two arguments in the shape of a title-bar start, but without the marker, so the ordinary
        // start-up must run.
        testing::await(runEntryPoint({QStringLiteral("--unknown"), QStringLiteral("1")}, &steps));
        QVERIFY(!registry.isEmpty());
        QWidget *root = steps.root.get();
        QVERIFY(qobject_cast<MainApp *>(root) != nullptr);
        // Shown once the screen has its configuration and first address (at the latest after a moment).
        QTRY_VERIFY_WITH_TIMEOUT(root->isVisible(), 2000);
    }

    void programStepsOnATitleBarProcessLeaveTheRegistryEmpty()
    {
        platform::registerIniPreferenceStore();
        platform::ServiceRegistry registry(QStringLiteral("windows"));
        StartUpSteps steps(&registry);
        testing::await(runEntryPoint(kTitleBarArguments, &steps));
        QVERIFY(registry.isEmpty());
        QVERIFY(steps.root == nullptr);
        QWidget *titleBar = nullptr;
        // The title bar is not kept in `steps.root`, so it is looked up by its object name among
        // the top-level widgets.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"webWindowTitleBar") {
                titleBar = window;
            }
        }
        QVERIFY(titleBar != nullptr);
        QVERIFY(titleBar->isVisible());
        // Deleted by the test itself, or it would still be among the top-level widgets when later
        // tests run.
        delete titleBar;
    }

    void programStepsWithoutAPreferenceStoreMountNothing()
    {
        platform::registerIniPreferenceStore();
        // Installing null after the registration leaves no active store, whatever earlier tests
        // did. The slot is shared by the whole process, so tests that need a store register it
        // themselves.
        platform::ActiveImplementation<platform::PreferenceStorePlatform>::install(nullptr);
        platform::ServiceRegistry registry(QStringLiteral("windows"));
        StartUpSteps steps(&registry);
        QVERIFY_THROWS_EXCEPTION(platform::NoActiveImplementation, testing::await(runEntryPoint({}, &steps)));
        QVERIFY(steps.root == nullptr);
    }

    void titleBarCheckRecognisesOnlyItsMarkerAndAWindowNumber_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("windowNumber");
        const QString marker = QString::fromUtf16(platform::kTitleBarMarker);
        // -1 stands for "not a title-bar process", matching the value_or(-1) in the test.
        QTest::newRow("no arguments") << QStringList() << -1;
        QTest::newRow("marker alone") << QStringList{marker} << -1;
        QTest::newRow("marker and number") << QStringList{marker, "7"} << 7;
        QTest::newRow("marker and text") << QStringList{marker, "seven"} << -1;
        QTest::newRow("number first") << QStringList{"7", marker} << -1;
        QTest::newRow("other flag") << QStringList{"--title-bar", "7"} << -1;
    }

    void titleBarCheckRecognisesOnlyItsMarkerAndAWindowNumber()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, windowNumber);
        QCOMPARE(platform::titleBarWindowNumber(arguments).value_or(-1), windowNumber);
    }

    void throwingRegistrationPrintsOneLineAndTheOthersStillRun()
    {
        QStringList ran;
        testing::CapturedOutput output(stdout);
        // The throwing entry sits between two good ones: "share_sheet" in `ran` proves that the
        // loop went on after the failure.
        platform::registerPlugins(
            {
                {QStringLiteral("web_view"), [&ran] { ran.append("web_view"); }},
                {QStringLiteral("platform_folders"), [] { throw std::runtime_error("no folders here"); }},
                {QStringLiteral("share_sheet"), [&ran] { ran.append("share_sheet"); }},
            },
            QStringLiteral("CMakeLists.txt"));
        QCOMPARE(output.text(), QByteArray("`platform_folders` threw an error: no folders here. The app may not "
                                           "function as expected until you remove this plugin from CMakeLists.txt\n"));
        QCOMPARE(ran, QStringList({"web_view", "share_sheet"}));
    }
};

} // namespace siteshell

SITESHELL_TEST_MAIN(siteshell::StartUpTest)
#include "start_up_test.moc"
