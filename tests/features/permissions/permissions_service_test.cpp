/*
 * Checks which web view and geolocation requests PermissionsService grants, and which runtime
 * permissions it asks the system for, in what order. The service reaches the system through the
 * installed RuntimePermissions, which init replaces with a new RecordingRuntime. A test sets the
 * runtime's refusals before the request, waits for the answer, then compares the recorded names.
 * Table rows write permissions and resources as words separated by spaces, which two helpers turn
 * into lists.
 */
#include "features/permissions/data/permissions_service.h"
#include "platform/permissions/runtime_permissions.h"
#include "support/await.h"
#include "support/captured_output.h"

#include <QTest>

using namespace siteshell;
using platform::PermissionResourceType;
using platform::PermissionStatus;
using platform::RuntimePermission;

namespace {

/// The operating system's edge: answers from a table and records what was asked, in order.
class RecordingRuntime final : public platform::RuntimePermissions {
public:
    // Repeats are kept, so asking twice for the same permission makes the comparison fail.
    QStringList asked;
    // Holds names as runtimePermissionName spells them; a permission not listed here is granted,
    // so an empty list refuses nothing.
    QStringList denied;

    QCoro::Task<PermissionStatus> request(RuntimePermission permission) override
    {
        const QString name = platform::runtimePermissionName(permission);
        asked.append(name);
        co_return denied.contains(name) ? PermissionStatus::denied : PermissionStatus::granted;
    }
};

// Keeps the order of the words and drops unknown ones without an error, so a misspelt word in a
// row silently allows less. An empty string gives an empty list.
QList<AppPermission> permissions(const QString &names)
{
    QList<AppPermission> list;
    for (const QString &name : names.split(u' ', Qt::SkipEmptyParts)) {
        if (name == u"camera")
            list.append(AppPermission::camera);
        if (name == u"microphone")
            list.append(AppPermission::microphone);
        if (name == u"foreground")
            list.append(AppPermission::foregroundLocation);
        if (name == u"background")
            list.append(AppPermission::backgroundLocation);
    }
    return list;
}

// "both" gives one combined resource, while "camera microphone" gives two separate ones; the
// tables rely on that difference. Unknown words are dropped here too.
QList<PermissionResourceType> resources(const QString &names)
{
    QList<PermissionResourceType> list;
    for (const QString &name : names.split(u' ', Qt::SkipEmptyParts)) {
        if (name == u"camera")
            list.append(PermissionResourceType::camera);
        if (name == u"microphone")
            list.append(PermissionResourceType::microphone);
        if (name == u"both")
            list.append(PermissionResourceType::cameraAndMicrophone);
        if (name == u"other")
            list.append(PermissionResourceType::other);
    }
    return list;
}

} // namespace

class PermissionsServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so names recorded for one
    // row cannot leak into the next.
    void init()
    {
        _runtime = std::make_shared<RecordingRuntime>();
        platform::RuntimePermissions::install(_runtime);
    }

    void webViewPermissions_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QStringList>("osDenies");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QStringList>("asked");
        // What the configuration does not allow is refused without asking the system, hence the
        // empty last column.
        QTest::newRow("nothing allowed, camera asked") << ""
                                                       << "camera" << QStringList() << false << QStringList();
        QTest::newRow("camera allowed and granted") << "camera"
                                                    << "camera" << QStringList() << true << QStringList{"camera"};
        QTest::newRow("camera allowed, system refuses")
            << "camera"
            << "camera" << QStringList{"camera"} << false << QStringList{"camera"};
        // The missing microphone permission already decides the result, but the allowed camera is
        // still put to the system.
        QTest::newRow("camera only, both asked separately: still asks the camera")
            << "camera"
            << "camera microphone" << QStringList() << false << QStringList{"camera"};
        QTest::newRow("both allowed, combined resource")
            << "camera microphone"
            << "both" << QStringList() << true << QStringList{"camera", "microphone"};
        // The combined resource and the separate camera overlap, and the camera must appear in the
        // record once.
        QTest::newRow("combined and camera: camera asked once")
            << "camera microphone"
            << "both camera" << QStringList() << true << QStringList{"camera", "microphone"};
        // One refusal is enough to refuse the combined resource, although the camera was granted.
        QTest::newRow("combined, microphone refused by the system")
            << "camera microphone"
            << "both" << QStringList{"microphone"} << false << QStringList{"camera", "microphone"};
        // With only half of the pair allowed, not even the allowed microphone is asked for.
        QTest::newRow("combined needs both allowed") << "microphone"
                                                     << "both" << QStringList() << false << QStringList();
        // A resource that is neither camera nor microphone is granted with nothing allowed and no
        // question to the system.
        QTest::newRow("another kind only") << ""
                                           << "other" << QStringList() << true << QStringList();
    }

    void webViewPermissions()
    {
        QFETCH(QString, allowed);
        QFETCH(QString, requested);
        QFETCH(QStringList, osDenies);
        QFETCH(bool, granted);
        QFETCH(QStringList, asked);
        // Must be set before the request starts, because the runtime looks up its answer at the
        // moment it is asked.
        _runtime->denied = osDenies;
        platform::PermissionRequest request{QUrl(QStringLiteral("http://127.0.0.1/")), resources(requested)};
        testing::CapturedOutput output(stdout);
        QCOMPARE(testing::await(PermissionsService().requestWebViewPermissions(permissions(allowed), request)),
                 granted);
        output.text();
        // Compared only after the wait above, when the service has finished asking.
        QCOMPARE(_runtime->asked, asked);
    }

    void logLinesOfAWebViewRequest()
    {
        testing::CapturedOutput output(stdout);
        platform::PermissionRequest request{QUrl(QStringLiteral("http://127.0.0.1/")),
                                            {PermissionResourceType::cameraAndMicrophone}};
        // The allowed list is given microphone first, and the log repeats that order, but the
        // combined resource is checked camera first.
        testing::await(PermissionsService().requestWebViewPermissions(
            {AppPermission::microphone, AppPermission::camera}, request));
        QCOMPARE(output.text(), QByteArray("resources: [PermissionResourceType.cameraAndMicrophone]\n"
                                           "allowed: [AppPermission.microphone, AppPermission.camera]\n"
                                           "isAllowed(AppPermission.camera): true\n"
                                           "isAllowed(AppPermission.microphone): true\n"));
    }

    void geolocation_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QStringList>("osDenies");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QStringList>("asked");
        // The camera permission says nothing about location, so the request is refused without
        // asking the system.
        QTest::newRow("nothing allowed") << "camera" << QStringList() << false << QStringList();
        QTest::newRow("foreground") << "foreground" << QStringList() << true << QStringList{"locationWhenInUse"};
        // Foreground asks for locationWhenInUse; background adds location and then locationAlways.
        QTest::newRow("both, all three asked") << "foreground background" << QStringList() << true
                                               << QStringList{"locationWhenInUse", "location", "locationAlways"};
        // Either kind of access is enough: the foreground refusal neither stops the background
        // questions nor changes the granted result.
        QTest::newRow("foreground refused, background granted")
            << "foreground background" << QStringList{"locationWhenInUse"} << true
            << QStringList{"locationWhenInUse", "location", "locationAlways"};
        // Once location is refused, locationAlways is not asked for; the next row grants location
        // and so reaches it.
        QTest::newRow("background only, location refused")
            << "background" << QStringList{"location"} << false << QStringList{"location"};
        QTest::newRow("background only, always refused")
            << "background" << QStringList{"locationAlways"} << false << QStringList{"location", "locationAlways"};
    }

    void geolocation()
    {
        QFETCH(QString, allowed);
        QFETCH(QStringList, osDenies);
        QFETCH(bool, granted);
        QFETCH(QStringList, asked);
        _runtime->denied = osDenies;
        testing::CapturedOutput output(stdout);
        QCOMPARE(testing::await(PermissionsService().requestGeolocation(permissions(allowed))), granted);
        // Only the start is compared, since the rest of the line depends on the row.
        QVERIFY(output.text().startsWith("geolocation request allowed: ["));
        QCOMPARE(_runtime->asked, asked);
    }

private:
    // Shared with the installed runtime, so a test can set refusals and read the record on the
    // same object the service uses.
    std::shared_ptr<RecordingRuntime> _runtime;
};

QTEST_GUILESS_MAIN(PermissionsServiceTest)
#include "permissions_service_test.moc"
