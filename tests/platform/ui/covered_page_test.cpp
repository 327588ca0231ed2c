// The page leaves out what lies over it, so that its frames repaint nothing of what covers it.

#include "platform/ui/covered_page.h"
#include "support/test_platform.h"

#include <QWidget>

using namespace siteshell::platform;

namespace {

/// A window with a page in its content and covers over the page where the screen puts them: one
/// beside the page in its parent, one in an ancestor of that parent.
struct Screen {
    Screen()
    {
        window.resize(600, 400);
        content = new QWidget(&window);
        content->setGeometry(0, 50, 600, 300); // below a header, above a bar
        page = new QWidget(content);
        page->setGeometry(content->rect());
        banner = new QWidget(content);
        banner->setGeometry(100, 250, 400, 40);
        sheet = new QWidget(&window);
        sheet->setGeometry(0, 200, 600, 150);
        sheet->hide();
        covered = new CoveredPage(page);
        covered->addCover(banner, CoverShape::roundedRectangle, 14);
        covered->addCover(sheet, CoverShape::roundedTop, 16);
        window.show();
    }

    QWidget window;
    QWidget *content;
    QWidget *page;
    QWidget *banner;
    QWidget *sheet;
    CoveredPage *covered;
};

} // namespace

class CoveredPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thePageLeavesOutWhatIsShownOverIt()
    {
        Screen s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        // The banner's box, less its rounded corners, where the page keeps drawing.
        QVERIFY(!s.page->mask().contains(QPoint(300, 270)));
        QVERIFY(s.page->mask().contains(QPoint(100, 250)));
        QVERIFY(!s.banner->mask().contains(QPoint(0, 0)));
        QVERIFY(s.banner->mask().contains(QPoint(200, 20)));
        QCOMPARE(s.banner->mask() + (QRegion(s.banner->rect()) - s.banner->mask()), QRegion(s.banner->rect()));
        QVERIFY(s.page->mask().contains(QPoint(300, 100))); // the page elsewhere

        // The sheet lies in the window, over the page's parent: mapped into the page.
        s.sheet->show();
        QVERIFY(!s.page->mask().contains(QPoint(300, 200))); // the sheet's middle (window y 250)
        QVERIFY(s.page->mask().contains(QPoint(0, 150))); // its rounded top-left corner
        QVERIFY(s.page->mask().contains(QPoint(300, 100)));

        // A cover that moves or goes takes its hole with it.
        s.sheet->hide();
        s.banner->move(100, 10);
        QVERIFY(s.page->mask().contains(QPoint(300, 270)));
        QVERIFY(!s.page->mask().contains(QPoint(300, 30)));
        s.banner->hide();
        QVERIFY(s.page->mask().isEmpty()); // no mask: the whole page draws
        QCOMPARE(s.covered->hidden(), QRegion());

        // The page's own new size keeps the holes where the covers are.
        s.banner->show();
        s.page->resize(600, 200);
        QCOMPARE(s.page->mask().boundingRect(), QRect(0, 0, 600, 200));
        QVERIFY(!s.page->mask().contains(QPoint(300, 30)));
    }

    void aDeletedCoverLeavesNoHole()
    {
        Screen s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        delete s.banner;
        QVERIFY(s.page->mask().isEmpty());
    }
};

SITESHELL_TEST_MAIN(CoveredPageTest)
#include "covered_page_test.moc"
