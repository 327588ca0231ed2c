/*
 * Checks the minimal border desktops and the painters that draw their frames. A table gives the
 * expected platform, name and screen size for an index, and the test builds a new list for each
 * row and compares the entry at that index. The other two tests look at the painters: one compares
 * painters within a list and between two lists, the other compares the frame sizes of the fixed
 * and the generic painter.
 */
#include "features/preview/presentation/fixed_desktop_frame_painter.h"
#include "features/preview/presentation/minimal_border_device_list.h"

#include <QTest>

using namespace siteshell;
using platform::TargetPlatform;

class MinimalBorderDeviceListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sixDesktopsOnePerPlatform_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<TargetPlatform>("platform");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("screenSize");
        QTest::newRow("android") << 0 << TargetPlatform::Android << "Minimal Border Desktop android"
                                 << QSizeF(1920, 1040);
        QTest::newRow("fuchsia") << 1 << TargetPlatform::Fuchsia << "Minimal Border Desktop fuchsia"
                                 << QSizeF(1920, 1040);
        QTest::newRow("iOS") << 2 << TargetPlatform::IOS << "Minimal Border Desktop iOS" << QSizeF(1920, 1040);
        QTest::newRow("linux") << 3 << TargetPlatform::Linux << "Minimal Border Desktop linux" << QSizeF(1920, 1040);
        // macOS alone expects a height of 1050; the other five rows expect 1040.
        QTest::newRow("macOS") << 4 << TargetPlatform::MacOS << "Minimal Border Desktop macOS" << QSizeF(1920, 1050);
        QTest::newRow("windows") << 5 << TargetPlatform::Windows << "Minimal Border Desktop windows"
                                 << QSizeF(1920, 1040);
    }

    void sixDesktopsOnePerPlatform()
    {
        QFETCH(int, index);
        QFETCH(TargetPlatform, platform);
        QFETCH(QString, name);
        QFETCH(QSizeF, screenSize);

        const QList<platform::DeviceInfo> devices = minimalBorderDeviceList();
        // The size comes first because a failed QCOMPARE leaves the test, so at(index) is not
        // reached with an index past the end of a short list.
        QCOMPARE(devices.size(), 6);
        const platform::DeviceInfo &device = devices.at(index);
        QCOMPARE(device.name, name);
        QCOMPARE(device.identifier.platform, platform);
        QCOMPARE(device.identifier.type, platform::DeviceType::Desktop);
        QCOMPARE(device.identifier.name, QStringLiteral("minimal-border-desktop"));
        // The frame is the same for all six rows, 24 more than 1920 by 1080 each way, although the
        // usable screen height differs between platforms.
        QCOMPARE(device.frameSize, QSizeF(1944, 1104));
        QCOMPARE(device.screenSize, screenSize);
        QCOMPARE(device.safeAreas, QMarginsF());
        QCOMPARE(device.pixelRatio, 2.0);
    }

    void eachReadingBuildsNewPainters()
    {
        const auto first = minimalBorderDeviceList();
        const auto second = minimalBorderDeviceList();
        // The first check compares one index across two calls, the second two indexes within one
        // call. A painter cached per platform would fail the first, and one shared by the whole
        // list the second.
        QVERIFY(first.at(0).framePainter != second.at(0).framePainter);
        QVERIFY(first.at(0).framePainter != first.at(1).framePainter);
    }

    void frameHeightAddsTheConfiguredStandNotTheGenericAllowance()
    {
        FixedGenericDesktopMonitorFramePainter fixed(TargetPlatform::Windows, QRectF(0, 0, 1920, 1080));
        // A copy, so the stand size set on it below does not reach the fixed painter.
        platform::DesktopMonitorFrameSettings withStand = fixed.settings();
        withStand.standSize = QSizeF(100, 50);
        const platform::GenericDesktopMonitorFramePainter generic(withStand);

        QCOMPARE(fixed.calculateFrameSize(), QSizeF(1944, 1104));
        QCOMPARE(generic.calculateFrameSize(),
                 QSizeF(1944, 1104 + platform::GenericDesktopMonitorFramePainter::kStandAllowance));
    }
};

QTEST_GUILESS_MAIN(MinimalBorderDeviceListTest)
#include "minimal_border_device_list_test.moc"
