// The chrome for screen readers and the keyboard: every control has a name and a role that say
// what it does, bar entries say which one is selected, "More" whether it is open, and Enter or
// Space works them without a mouse.

#include "features/config/presentation/contrast.h"
#include "features/popup_menu/presentation/popup_menu_drawer.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/draggable_sheet.h"
#include "platform/ui/page_frame.h"
#include "platform/url_launcher/url_launcher.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include "features/config/presentation/contrast.h"
#include <QAccessible>

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTcpServer>
#include <QWebEngineView>

using namespace siteshell;

namespace {

QByteArray document()
{
    return "{\"privacy_policy_url\": \"http://127.0.0.1:9/privacy\", \"design\": {\"show_app_header\": true, "
           "\"show_back_and_forth_arrows\": true, \"show_kebab_menu\": true},"
           " \"nav_popup_menus\": {\"enable_popup_menus\": true, \"enable_primary_menu\": true, \"primary_menu\": "
           "[{\"name\": \"Shop\", \"visibility\": \"visible\", \"link_type\": \"custom\", \"link\": "
           "\"http://127.0.0.1:9/shop\"}]},"
           " \"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": ["
           "{\"name\": \"Home\", \"is_default\": true, \"link_type\": \"custom\", \"link\": \"http://127.0.0.1:9/\"}, "
           "{\"name\": \"Search\", \"link_type\": \"custom\", \"link\": \"http://127.0.0.1:9/s\"},"
           "{\"name\": \"Basket\", \"link_type\": \"custom\", \"link\": \"http://127.0.0.1:9/b\"}, {\"name\": "
           "\"Orders\", \"link_type\": \"custom\", \"link\": \"http://127.0.0.1:9/o\"},"
           "{\"name\": \"Account\", \"link_type\": \"custom\", \"link\": \"http://127.0.0.1:9/a\"}, {\"name\": "
           "\"Help\", \"link_type\": \"custom\", \"link\": \"http://127.0.0.1:9/h\"}]}}";
}

/// The operating system's edge: records what would be opened instead of opening it.
class RecordingLauncher final : public platform::UrlLauncher {
public:
    QList<QUrl> launched;
    QCoro::Task<bool> launchUrl(QUrl url, platform::LaunchMode) override
    {
        launched.append(url);
        co_return true;
    }
};

QAccessibleInterface *accessibleOf(const testing::ScreenWindow &s, const QString &objectName)
{
    auto *widget = s.window.findChild<QWidget *>(objectName);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _launcher = std::make_shared<RecordingLauncher>();
        platform::ActiveImplementation<platform::UrlLauncher>::install(_launcher);
    }

    void controlsHaveNamesAndRoles_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("menu button") << "headerMenu"
                                     << "Open menu" << int(QAccessible::Button);
        QTest::newRow("back") << "headerBack"
                              << "Back" << int(QAccessible::Button);
        QTest::newRow("forward") << "headerForward"
                                 << "Forward" << int(QAccessible::Button);
        QTest::newRow("action sheet") << "headerKebab"
                                      << "More actions" << int(QAccessible::Button);
        QTest::newRow("first bar entry") << "barDestination0"
                                         << "Home" << int(QAccessible::PageTab);
        QTest::newRow("second bar entry") << "barDestination1"
                                          << "Search" << int(QAccessible::PageTab);
        QTest::newRow("More") << "barDestination4"
                              << "More" << int(QAccessible::ButtonMenu);
        QTest::newRow("drawer's close button") << "drawerClose"
                                               << "Close menu" << int(QAccessible::Button);
        QTest::newRow("find field") << "findInput"
                                    << "Find in page" << int(QAccessible::EditableText);
        QTest::newRow("consent message") << "privacyConsentMessage"
                                         << "By continuing to use this app, you agree to our Privacy Policy"
                                         << int(QAccessible::StaticText);
        QTest::newRow("consent's Accept") << "privacyConsentAccept"
                                          << "Accept" << int(QAccessible::Button);
    }

    void controlsHaveNamesAndRoles()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(int, role);
        testing::ScreenWindow s(document());
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("barDestination4")) != nullptr);
        if (objectName.startsWith(u"drawer")) {
            s.clickWidget(QStringLiteral("headerMenu")); // the drawer's rows are made when it first opens
            QTRY_VERIFY(s.window.findChild<QWidget *>(objectName) != nullptr);
        }
        if (objectName == u"findInput") {
            // The find bar is made when first asked for.
            s.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&s.window));
            QTest::keyClick(&s.window, Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(s.window.findChild<QWidget *>(objectName) != nullptr);
        }
        QAccessibleInterface *control = accessibleOf(s, objectName);
        QVERIFY2(control, qPrintable(objectName));
        QCOMPARE(control->text(QAccessible::Name), name);
        QCOMPARE(int(control->role()), role);
        QVERIFY(control->state().focusable);
    }

    void consentLinkIsReachedAndFollowedWithKeys()
    {
        testing::ScreenWindow s(document());
        QWidget *message = nullptr;
        QTRY_VERIFY((message = s.window.findChild<QWidget *>(QStringLiteral("privacyConsentMessage"))) &&
                    message->isVisible());
        QVERIFY(message->focusPolicy() & Qt::TabFocus);
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        // Reached with Tab (the window may have given it the focus on activation already): its
        // link is ready for Enter.
        message->clearFocus();
        message->setFocus(Qt::TabFocusReason);
        QTest::keyClick(message, Qt::Key_Return);
        QTRY_COMPARE(_launcher->launched, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/privacy"))});
    }

    void statesFollowTheBar()
    {
        testing::ScreenWindow s(document());
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("barDestination4")) != nullptr);
        QVERIFY(accessibleOf(s, QStringLiteral("barDestination0"))->state().selected);
        QVERIFY(!accessibleOf(s, QStringLiteral("barDestination1"))->state().selected);
        QAccessibleInterface *more = accessibleOf(s, QStringLiteral("barDestination4"));
        QVERIFY(more->state().expandable);
        QVERIFY(!more->state().expanded);

        // Keyboard only: Space on a focused entry works it as a click does.
        QWidget *search = s.window.findChild<QWidget *>(QStringLiteral("barDestination1"));
        QCOMPARE(search->focusPolicy(), Qt::TabFocus);
        QTest::keyClick(search, Qt::Key_Space);
        QTRY_COMPARE(s.bloc->state().url, QUrl(QStringLiteral("http://127.0.0.1:9/s")));
        QTRY_VERIFY(accessibleOf(s, QStringLiteral("barDestination1"))->state().selected);
        QWidget *moreWidget = s.window.findChild<QWidget *>(QStringLiteral("barDestination4"));
        QTest::keyClick(moreWidget, Qt::Key_Return);
        QTRY_VERIFY(accessibleOf(s, QStringLiteral("barDestination4"))->state().expanded);

        // The sheet's tiles are buttons named after their entries, reached and worked by keys.
        QWidget *tile = nullptr;
        QTRY_VERIFY((tile = s.window.findChild<QWidget *>(QStringLiteral("overflowTile"))) != nullptr);
        QCOMPARE(QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name), QStringLiteral("Account"));
        QTest::keyClick(tile, Qt::Key_Enter);
        QTRY_COMPARE(s.bloc->state().url, QUrl(QStringLiteral("http://127.0.0.1:9/a")));
    }

    void drawerRowsAreMenuItemsThatKeysOpen()
    {
        testing::ScreenWindow s(document());
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("headerMenu")) != nullptr);
        QTest::keyClick(s.window.findChild<QWidget *>(QStringLiteral("headerMenu")), Qt::Key_Space);
        QWidget *row = nullptr;
        QTRY_VERIFY((row = s.window.findChild<QWidget *>(QStringLiteral("drawerRow"))) != nullptr && row->isVisible());
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Shop"));
        QCOMPARE(item->role(), QAccessible::MenuItem);
        // The row works as a click does: the drawer closes before the row's action.
        auto *frame = s.window.findChild<platform::PageFrame *>();
        QVERIFY(frame->isEndDrawerOpen());
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_VERIFY(!frame->isEndDrawerOpen());
        QTRY_COMPARE(_launcher->launched, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/shop"))});
    }

    void arrowKeysMoveWithinTheBarAndTheSheet()
    {
        testing::ScreenWindow s(document());
        QTRY_VERIFY(s.visibleChild(QStringLiteral("barDestination4")) &&
                    s.visibleChild(QStringLiteral("barDestination4"))->isVisible());
        // Each test runs on a display of its own, so the window keeps the focus it takes.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto press = [&](Qt::Key key) { QTest::keyClick(focused(), key); };
        s.visibleChild(QStringLiteral("barDestination0"))->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused()->objectName(), QStringLiteral("barDestination0"));
        press(Qt::Key_Right);
        QCOMPARE(focused()->objectName(), QStringLiteral("barDestination1"));
        press(Qt::Key_Right);
        press(Qt::Key_Left);
        QCOMPARE(focused()->objectName(), QStringLiteral("barDestination1"));
        // Working an entry makes the entries anew; the focus stays on the one worked.
        press(Qt::Key_Space);
        QTRY_COMPARE(s.bloc->state().url, QUrl(QStringLiteral("http://127.0.0.1:9/s")));
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("barDestination1"));
        QVERIFY(accessibleOf(s, QStringLiteral("barDestination1"))->state().selected);

        // "More" opened from the keyboard hands the focus to the first tile; the arrows move
        // among the tiles, and Escape closes the sheet and gives the focus back to "More".
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        press(Qt::Key_Right); // nothing further right: stays
        QCOMPARE(focused()->objectName(), QStringLiteral("barDestination4"));
        press(Qt::Key_Return);
        QTRY_COMPARE(accessibleName(focused()), QStringLiteral("Account"));
        press(Qt::Key_Right);
        QCOMPARE(accessibleName(focused()), QStringLiteral("Help"));
        press(Qt::Key_Left);
        QCOMPARE(accessibleName(focused()), QStringLiteral("Account"));
        press(Qt::Key_Escape);
        QTRY_COMPARE(focused()->objectName(), QStringLiteral("barDestination4"));
        QTRY_VERIFY(!accessibleOf(s, QStringLiteral("barDestination4"))->state().expanded);
        QCOMPARE(s.bloc->state().url, QUrl(QStringLiteral("http://127.0.0.1:9/s")));
    }

    void tabGoesFromTheHeaderThroughThePageToTheBar()
    {
        testing::ScreenWindow s(document());
        QTRY_VERIFY(s.visibleChild(QStringLiteral("barDestination4")) &&
                    s.visibleChild(QStringLiteral("barDestination4"))->isVisible());
        auto *view = s.window.findChild<QWebEngineView *>();
        // The order Tab follows: the focus chain's visible, enabled widgets that take Tab focus.
        QStringList order;
        QWidget *start = s.visibleChild(QStringLiteral("headerMenu"));
        QWidget *widget = start;
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&s.window) && widget->isEnabled()) {
                order.append(view->isAncestorOf(widget) || widget == view ? QStringLiteral("page")
                                                                          : widget->objectName());
            }
            widget = widget->nextInFocusChain();
        } while (widget != start);
        order.removeDuplicates();
        const QStringList expected = {
            "headerMenu",      "headerBack",      "headerForward",   "headerKebab",     "page",
            "barDestination0", "barDestination1", "barDestination2", "barDestination3", "barDestination4"};
        QStringList chrome = order;
        chrome.removeIf([&](const QString &name) { return !expected.contains(name); });
        QCOMPARE(chrome, expected);
    }

    void chromeStaysReadableWithADarkPalette()
    {
        // A dark system palette (as a contrast or dark theme gives) under a configuration that sets
        // no colours: every text of the chrome keeps its contrast against what is drawn behind it.
        const QPalette original = QApplication::palette();
        const auto restore = qScopeGuard([original] { QApplication::setPalette(original); });
        QPalette dark(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
            dark.setColor(role, Qt::white);
        }
        dark.setColor(QPalette::Base, QColor(0x30, 0x2F, 0x2E));
        QApplication::setPalette(dark);

        // The site cannot be reached (a port nothing listens on), so the offline view is there too.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const QByteArray refusedPort = QByteArray::number(closed.serverPort());
        closed.close();
        testing::ScreenWindow s(document().replace("127.0.0.1:9/", QByteArray("127.0.0.1:" + refusedPort + "/")));
        QTRY_VERIFY(s.visibleChild(QStringLiteral("barDestination4")) &&
                    s.visibleChild(QStringLiteral("barDestination4"))->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(s.window.findChild<QWidget *>(QStringLiteral("offlineView")) &&
                                     s.window.findChild<QWidget *>(QStringLiteral("offlineView"))->isVisible(),
                                 15'000);
        QStringList unreadable = unreadableTexts(s.window, s.window);
        // Over the drawer and the sheet only their own texts count: the rest lies under a scrim.
        s.clickWidget(QStringLiteral("headerMenu"));
        QTRY_VERIFY(testing::drawerHasSlidIn(s.window.findChild<platform::PageFrame *>()));
        unreadable += unreadableTexts(s.window, *s.window.findChild<PopupMenuDrawer *>());
        s.clickWidget(QStringLiteral("drawerClose"));
        QTRY_VERIFY(!s.window.findChild<platform::PageFrame *>()->isEndDrawerOpen());
        s.clickWidget(QStringLiteral("barDestination4"));
        QTRY_VERIFY(accessibleOf(s, QStringLiteral("barDestination4"))->state().expanded);
        auto *sheet = s.window.findChild<platform::DraggableSheet *>();
        QTRY_VERIFY(sheet->maximumSize() > 0 && sheet->size() == sheet->maximumSize()); // the sheet has risen
        unreadable += unreadableTexts(s.window, *sheet);
        unreadable.removeDuplicates();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u"\n")));
    }

private:
    /// The visible texts inside `within` whose colour is below the least contrast against the pixels
    /// drawn around them ("Home: 1.1:1").
    static QStringList unreadableTexts(QWidget &window, QWidget &within)
    {
        const QImage picture = window.grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        QStringList found;
        for (QLabel *label : within.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->width() < 4 || label->height() < 4 ||
                !window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size()))) {
                continue;
            }
            // The background is where the label's corners are: labels draw text in their middle.
            const QPoint corner = label->mapTo(&window, QPoint(1, 1));
            const QColor behind = picture.pixelColor(corner * ratio);
            const QColor text = label->palette().color(QPalette::WindowText);
            const double contrast = contrastRatio(text, behind);
            if (contrast < kMinimumContrast) {
                found.append(label->text().left(40) + u": " + text.name() + u" on " + behind.name() + u" " +
                             QString::number(contrast, 'f', 2) + u":1");
            }
        }
        return found;
    }

    static QString accessibleName(QWidget *widget)
    {
        return widget ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) : QString();
    }

    std::shared_ptr<RecordingLauncher> _launcher;
};

SITESHELL_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
