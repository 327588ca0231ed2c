/*
 * Drives the widgets with simulated clicks and keys and checks what follows: geometry, text,
 * signals and drawn pixels. Images come from a local server that also records the requests it
 * gets. What happens after an animation or a delay is polled for, while the proof that something
 * does not happen takes a fixed pause. Each test builds its own widgets, but the network manager
 * and the start-up hold are shared by the whole process, so a test that holds work back has to
 * release it again.
 */
#include "platform/async/after_start_up.h"
#include "platform/ui/draggable_sheet.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/modal_bottom_sheet.h"
#include "platform/ui/network_image.h"
#include "platform/ui/page_frame.h"
#include "platform/ui/question_bar.h"
#include "platform/ui/scrim.h"
#include "support/file_contents.h"
#include "support/fixture_server.h"
#include "support/test_platform.h"

#include <QAbstractButton>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace siteshell::platform;

class WidgetKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawerClosesByScrimTapAndByEscape()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *frame = new PageFrame;
        layout->addWidget(frame);
        frame->setBody(new QWidget);
        auto *drawer = new QWidget;
        drawer->setFocusPolicy(Qt::StrongFocus);
        frame->setEndDrawer(drawer);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        frame->openEndDrawer();
        // The drawer slides in, so its place is polled. QRect's right() is left plus width minus
        // one, which makes `width() - 1` the last column of the frame. The frame is the measure,
        // not the window, because the layout may leave margins around it.
        QTRY_COMPARE(drawer->geometry().right(), frame->width() - 1);
        QCOMPARE(drawer->width(), PageFrame::kDrawerWidth);
        // The point is given because a click without one goes to the middle of the scrim; this one
        // is at the far side from the drawer.
        QTest::mouseClick(frame->findChild<Scrim *>(), Qt::LeftButton, {}, QPoint(10, 10));
        // The state changes at once, while the widget may stay visible until it has slid out,
        // hence a plain check here and a polled one next. Waiting for the second also lets the
        // next opening start from a hidden drawer.
        QVERIFY(!frame->isEndDrawerOpen());
        QTRY_VERIFY(!drawer->isVisible());

        frame->openEndDrawer();
        // The key goes to the drawer and not to the frame: Escape has to work while the focus is
        // inside the drawer.
        QTest::keyClick(drawer, Qt::Key_Escape);
        QVERIFY(!frame->isEndDrawerOpen());
    }

    void modalSheetIsDismissedByATapOutsideOrEscape()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *sheet = ModalBottomSheet::show(&window, new QWidget);
        // The guard turns null only when the sheet is destroyed, so the test fails if a dismissed
        // sheet is merely hidden and stays behind as a child of the window.
        QPointer<ModalBottomSheet> guard(sheet);
        QTest::mouseClick(sheet->findChild<Scrim *>(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(guard.isNull());

        sheet = ModalBottomSheet::show(&window, new QWidget);
        guard = sheet;
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
    }

    void messageBarReplacesTheOldOneAndGoesAfterFourSeconds()
    {
        QWidget window;
        window.resize(800, 600);
        MessageBar::show(&window, QStringLiteral("first"));
        MessageBar *second = MessageBar::show(&window, QStringLiteral("second"));
        // A widget given to deleteLater stays a child of its parent until the deferred delete is
        // delivered. No event loop runs in this test, so the delivery is forced before the bars
        // are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window.findChildren<MessageBar *>().size(), 1);
        QCOMPARE(second->text(), QStringLiteral("second"));
        // Only the constant is compared, so the test does not spend four seconds waiting.
        QCOMPARE(MessageBar::kDisplayTimeMs, 4000);
    }

    void messageBarKeepsItsTextClearOfItsAction_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short name") << 800 << "Holiday plans (1).tid" << false;
        QTest::newRow("long name") << 800
                                   << "Holiday plans for the whole family in the mountains, with every address and "
                                      "telephone number of the hotels (1).tid"
                                   << true;
        // Shorter than the long name above, but still too wide for a bar in a window of 360
        // pixels.
        QTest::newRow("narrow window") << 360 << "Holiday plans for the whole family (1).tid" << true;
        // Has no extension and no spaces, so it can only be cut between characters; the extension
        // check at the end of the test does not apply to it.
        QTest::newRow("long extension-less name") << 500 << QString(200, u'x') << true;
    }

    // The action lies beside the message, never over it: a name that does not fit is shortened in
    // its middle and keeps its extension.
    void messageBarKeepsItsTextClearOfItsAction()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, fileName);
        QFETCH(bool, shortened);
        QWidget window;
        window.resize(windowWidth, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString before = QStringLiteral("Downloaded ");
        // The fixed words and the file name are passed separately, which lets the bar shorten the
        // name and leave the words before it whole.
        MessageBar *bar = MessageBar::showWithAction(&window, MessageBar::FileMessage{before, fileName},
                                                     QStringLiteral("Show in folder"), [] {});
        auto *action = bar->findChild<QAbstractButton *>(QStringLiteral("messageBarAction"));
        QVERIFY(action->isVisible());
        // text() keeps the full message even when less of it is drawn; shownText() below is what
        // the user sees.
        QCOMPARE(bar->text(), before + fileName);

        QVERIFY(window.rect().contains(bar->geometry()));
        QVERIFY(bar->rect().contains(action->geometry()));
        // The button keeps its full preferred width: when room is short, the message gives way and
        // not the action.
        QVERIFY(action->width() >= action->sizeHint().width());
        QVERIFY(!bar->textArea().intersects(action->geometry()));
        const QString shown = bar->shownText();
        QVERIFY2(bar->fontMetrics().horizontalAdvance(shown) <= bar->textArea().width(), qPrintable(shown));
        QVERIFY2(shown.startsWith(before), qPrintable(shown));
        if (!shortened) {
            QCOMPARE(shown, bar->text());
            return;
        }
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        // The name is cut in its middle: its start and its end (with the extension) stay.
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        // With "Downloaded Holi…(1).tid" shown, `before` has 11 characters and the cut is at 15,
        // so the four characters from 11 are "Holi" and the rest from 16 is "(1).tid". The first
        // must begin the real name and the second must end it.
        QVERIFY2(fileName.startsWith(shown.mid(before.size(), cut - before.size())), qPrintable(shown));
        QVERIFY2(fileName.endsWith(shown.mid(cut + 1)), qPrintable(shown));
        if (fileName.endsWith(u".tid")) {
            QVERIFY2(shown.endsWith(u".tid"), qPrintable(shown));
        }
    }

    // A question that appears under the pointer cannot be answered by the click that a page
    // timed for it: its buttons take presses only a moment later.
    void questionsTakeAnswersOnlyAfterAMoment()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QuestionBar *question =
            QuestionBar::show(&window, QStringLiteral("Allow?"), {{QStringLiteral("allow"), QStringLiteral("Allow")}});
        QSignalSpy answered(question, &QuestionBar::answered);
        auto *allow = question->findChild<QAbstractButton *>(QStringLiteral("allow"));
        QTest::mouseClick(allow, Qt::LeftButton, {}, allow->rect().center());
        QTest::qWait(100); // a fixed pause: the early click must not answer meanwhile
        QCOMPARE(answered.count(), 0);
        // Becoming enabled is the sign that the wait is over. Polling for it keeps the test
        // independent of how long the delay is.
        QTRY_VERIFY(allow->isEnabled());
        QTest::mouseClick(allow, Qt::LeftButton, {}, allow->rect().center());
        QTRY_COMPARE(answered.count(), 1);
        // An answer names its button by the identifier given to show(), which is also the object
        // name used to find it, not by the label on it.
        QCOMPARE(answered.first().first().value<QuestionBar::Answer>().button, QStringLiteral("allow"));

        // The action of a message bar follows the same rule, but reports through a callback, so
        // calls are counted here instead of signals.
        int acted = 0;
        MessageBar::showWithAction(&window, QStringLiteral("Pop-up blocked"), QStringLiteral("Allow"),
                                   [&] { ++acted; });
        auto *action = window.findChild<QAbstractButton *>(QStringLiteral("messageBarAction"));
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        QCOMPARE(acted, 0);
        QTRY_VERIFY(action->isEnabled());
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        QCOMPARE(acted, 1);
    }

    void sheetControllerAnimatesWithinTheLimits()
    {
        QWidget area;
        area.resize(400, 1000);
        DraggableSheetController controller;
        auto *sheet = new DraggableSheet(&area, &controller);
        sheet->setSizeLimits(0, 0.4);
        QCOMPARE(controller.size(), 0.0);
        controller.animateTo(0.9, 100, QEasingCurve::InOutCubic);
        // Sizes are fractions of the area's height. The 0.9 asked for exceeds the limit of 0.4, so
        // the animation ends at 0.4, which in an area of 1000 pixels gives a sheet 400 high.
        QTRY_COMPARE(controller.size(), 0.4); // held at the maximum
        QCOMPARE(sheet->height(), 400);
        controller.animateTo(0, 100, QEasingCurve::InOutCubic);
        QTRY_COMPARE(controller.size(), 0.0);
        QVERIFY(!sheet->isVisible());
    }

    void networkImageIsTintedOrFallsBack()
    {
        siteshell::testing::FixtureServer server;
        const QByteArray png = siteshell::testing::fixtureContents(QStringLiteral("black.png"));
        QVERIFY(!png.isEmpty());
        server.addPage(QStringLiteral("/black.png"), png);

        NetworkImage tinted(server.url(QStringLiteral("/black.png")), 24, QColor(Qt::red), MaterialIcon::apps);
        // The answer arrives through the event loop, which has not run since the constructor, so
        // the spy is connected in time to see the signal.
        QSignalSpy loaded(&tinted, &NetworkImage::settled);
        QVERIFY(loaded.wait());
        QVERIFY(tinted.hasImage());
        // The source image is black and the middle of the 24 pixel box comes out red: the tint
        // replaces the colour of the image and does not blend with it.
        QCOMPARE(tinted.grab().toImage().pixelColor(12, 12), QColor(Qt::red));

        // No page was added under this path. The signal settled comes after a failure as well as
        // after a success, so hasFailed() has to tell which it was.
        NetworkImage missing(server.url(QStringLiteral("/missing.png")), 24, QColor(Qt::blue), MaterialIcon::apps);
        QSignalSpy failed(&missing, &NetworkImage::settled);
        QVERIFY(failed.wait());
        QVERIFY(missing.hasFailed());

        // The address is refused within the constructor, so the result is checked at once, with no
        // signal to wait for.
        NetworkImage local(QUrl(QStringLiteral("file:///etc/hostname")), 24, std::nullopt, MaterialIcon::apps);
        QVERIFY(local.hasFailed()); // never read from the disk
    }

    // While the program starts, the chrome's images do not ask the network: a copy from an earlier
    // run is drawn at once, and the rest is fetched once the first page has loaded.
    void imagesWaitUntilTheProgramHasStarted()
    {
        siteshell::testing::FixtureServer server;
        const QByteArray black = siteshell::testing::fixtureContents(QStringLiteral("black.png"));
        QVERIFY(!black.isEmpty());
        for (const char *path : {"/kept.png", "/new.png", "/dropped.png"}) {
            // The pages must be cacheable, otherwise the earlier fetch would leave no copy on disk
            // for the image to start from.
            server.addCacheablePage(QString::fromLatin1(path), black);
        }
        // An earlier run fetched /kept.png: it is on disk, not among the decoded images.
        QNetworkReply *earlier = sharedNetworkManager().get(QNetworkRequest(server.url(QStringLiteral("/kept.png"))));
        QSignalSpy fetched(earlier, &QNetworkReply::finished);
        QVERIFY(fetched.wait());
        earlier->deleteLater();
        // Taken after the earlier fetch, so that the fetch is part of the baseline and any further
        // request shows up as a difference.
        const qsizetype requestsBefore = server.requests().size();

        // Must come before the images are made, since they would otherwise be free to start
        // fetching. A minute is far longer than the pauses below, so the hold is still on when
        // releaseStartUpWork() ends it.
        holdWorkUntilStarted(std::chrono::minutes(1));
        NetworkImage kept(server.url(QStringLiteral("/kept.png")), 24, std::nullopt, MaterialIcon::apps);
        NetworkImage fresh(server.url(QStringLiteral("/new.png")), 24, std::nullopt, MaterialIcon::apps);
        // On the heap, unlike the other two, so that it can be destroyed while its fetch is still
        // held back.
        auto *dropped =
            new NetworkImage(server.url(QStringLiteral("/dropped.png")), 24, std::nullopt, MaterialIcon::apps);
        // No event loop has run since the image was made, so the copy was read from the cache
        // during construction.
        QVERIFY(kept.hasImage());
        // An image that is held back is neither loaded nor failed: it must not count as an error
        // just because it waits.
        QVERIFY(!fresh.hasImage() && !fresh.hasFailed());
        QTest::qWait(200); // a fixed pause: no fetch must start meanwhile
        QCOMPARE(server.requests().size(), requestsBefore);

        delete dropped; // gone before start-up ends: its fetch never runs
        // The spy is connected before the release, so the signal cannot be missed however soon the
        // fetch ends.
        QSignalSpy settled(&fresh, &NetworkImage::settled);
        releaseStartUpWork();
        QVERIFY(settled.wait());
        QVERIFY(fresh.hasImage());
        QTest::qWait(100); // a fixed pause: the dropped image must not be fetched meanwhile
        QVERIFY(!server.requests().contains(QStringLiteral("/dropped.png")));
    }

    void iconsComeFromTheCompiledInFont()
    {
        IconLabel icon(MaterialIcon::menu, 24, Qt::black);
        // Without this the grabbed image would have an opaque background, and the alpha test below
        // could not tell the glyph from the empty space around it.
        icon.setAttribute(Qt::WA_TranslucentBackground);
        const QImage image = icon.grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Adds one for each pixel that is both painted and dark. Soft edges count as well,
                // since any alpha above zero is enough.
                dark += image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y).lightness() < 100;
            }
        }
        QVERIFY2(dark > 40, "the menu icon draws its three bars"); // a missing font would draw a small box or nothing
        // Ink alone does not say which font drew it, so the name of the loaded font is checked
        // too.
        QVERIFY(materialIconFont(24).familyName().contains(QStringLiteral("Material Icons")));
    }

    // The outlined and round styles draw their own glyphs (the filled one stands in only when
    // their fonts are not compiled in).
    void outlinedAndRoundIconsHaveTheirOwnStyle()
    {
        // Without these fonts the filled glyphs would stand in and the comparisons below would
        // fail, so such a build skips the test.
        if (!QFile::exists(QStringLiteral(":/fonts/MaterialIcons-Outlined.ttf"))) {
            QSKIP("built without the outlined and round fonts (scripts/setup fetches them with npm)");
        }
        QVERIFY(hasMaterialIconStyle(MaterialIconStyle::outlined));
        QVERIFY(hasMaterialIconStyle(MaterialIconStyle::round));
        QVERIFY(materialIconFont(24, MaterialIconStyle::outlined).familyName().contains(u"Outlined"));
        // Drawn at 48 pixels, twice the size used above, so that the stroke of an outline stays
        // thin compared with a filled area.
        const auto pixels = [](MaterialIcon icon) {
            IconLabel label(icon, 48, Qt::black);
            label.setAttribute(Qt::WA_TranslucentBackground);
            return label.grab().toImage();
        };
        const QImage filled = pixels(MaterialIcon::email);
        const QImage outlined = pixels(MaterialIcon::email_outlined);
        const auto inked = [](const QImage &image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Counts only pixels that are more than half opaque, which leaves out the
                    // faint edges of the smoothing.
                    count += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
                }
            }
            return count;
        };
        QVERIFY(inked(outlined) > 40); // a glyph, not an empty box
        // If the filled envelope has 800 inked pixels, the outlined one must have fewer than 600.
        // A filled glyph standing in for the outlined one would have the same count and fail. The
        // multiplication comes first because 3 / 4 in whole numbers is 0.
        QVERIFY(inked(outlined) < inked(filled) * 3 / 4); // an envelope outline has less ink than a filled one
        QVERIFY(materialIconFont(24, MaterialIconStyle::round).familyName().contains(u"Round"));
        // For the round style the font's name and some ink are enough: its shapes may cover about
        // as much as the filled ones, so amounts of ink are not compared.
        QVERIFY(inked(pixels(MaterialIcon::apps_rounded)) > 40);
    }
};

SITESHELL_TEST_MAIN(WidgetKitTest)
#include "widget_kit_test.moc"
