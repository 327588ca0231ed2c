// A paragraph that ends in a link: followed by a click on the link or by the keyboard, and
// wrapped with its text.

#include "platform/ui/linked_paragraph.h"
#include "support/test_platform.h"

#include <QSignalSpy>

using namespace siteshell::platform;

namespace {

// Builds the paragraph as a child of `window`, which owns it: a caller keeps the window alive as
// long as it uses the result and never deletes the result itself. The window is shown but not
// waited for, so a test that depends on exposure waits on its own.
LinkedParagraph *makeParagraph(QWidget *window, int width)
{
    auto *paragraph = new LinkedParagraph(QStringLiteral("By continuing to use this app, you agree to our "),
                                          QStringLiteral("Privacy Policy"), QStringLiteral("policy"), Qt::blue, window);
    // The pixel size is fixed, and set before the height is asked for, because line breaks,
    // heights and link positions all follow from the font.
    QFont font = paragraph->font();
    font.setPixelSize(14);
    paragraph->setFont(font);
    paragraph->setGeometry(0, 0, width, paragraph->heightForWidth(width) + 20); // taller: centred
    window->resize(width, paragraph->height());
    window->show();
    return paragraph;
}

} // namespace

class LinkedParagraphTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointerFollowsTheLinkOnlyWherePressAndReleaseAreOnIt_data()
    {
        QTest::addColumn<bool>("pressOnLink");
        QTest::addColumn<bool>("releaseOnLink");
        QTest::addColumn<bool>("followed");
        QTest::newRow("on the link") << true << true << true;
        // The first two columns choose where the press and the release land. Only the row with
        // both on the link expects a signal, so neither half of a click is enough alone.
        QTest::newRow("on the text") << false << false << false;
        QTest::newRow("dragged off the link") << true << false << false;
        QTest::newRow("dragged onto the link") << false << true << false;
    }

    void pointerFollowsTheLinkOnlyWherePressAndReleaseAreOnIt()
    {
        QFETCH(bool, pressOnLink);
        QFETCH(bool, releaseOnLink);
        QFETCH(bool, followed);
        QWidget window;
        LinkedParagraph *paragraph = makeParagraph(&window, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy activated(paragraph, &QLabel::linkActivated);
        const QList<QRectF> link = paragraph->linkRects();
        // At 600 pixels the link is not broken over two lines, so it has one rectangle and the
        // centre of that rectangle is surely on the link.
        QCOMPARE(link.size(), 1);
        const QPoint onLink = link.first().center().toPoint();
        // Same height as the link but 4 pixels from the left edge, at the start of the sentence,
        // so only the horizontal position tells the two points apart.
        const QPoint onText(4, onLink.y());
        QTest::mousePress(paragraph, Qt::LeftButton, {}, pressOnLink ? onLink : onText);
        QTest::mouseRelease(paragraph, Qt::LeftButton, {}, releaseOnLink ? onLink : onText);
        QCOMPARE(activated.size(), followed ? 1 : 0);
        if (followed) {
            // The signal carries the target given to the constructor, not the words the user
            // reads.
            QCOMPARE(activated.first().first().toString(), QStringLiteral("policy"));
        }
    }

    void keysFollowTheLinkOfAFocusedParagraph_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("followed");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("a letter") << int(Qt::Key_A) << false;
    }

    void keysFollowTheLinkOfAFocusedParagraph()
    {
        QFETCH(int, key);
        QFETCH(bool, followed);
        QWidget window;
        LinkedParagraph *paragraph = makeParagraph(&window, 600);
        // The key below is sent straight to the widget whether or not it has the focus, so the
        // policy is checked separately: without it the Tab key could not reach the link.
        QVERIFY(paragraph->focusPolicy() & Qt::TabFocus);
        QSignalSpy activated(paragraph, &QLabel::linkActivated);
        QTest::keyClick(paragraph, Qt::Key(key));
        QCOMPARE(activated.size(), followed ? 1 : 0);
    }

    // The link stays on the line where the text ends and wraps with it in a narrow box.
    void theLinkWrapsWithTheText()
    {
        QWidget window;
        LinkedParagraph *wide = makeParagraph(&window, 600);
        const int oneLine = wide->heightForWidth(600);
        QCOMPARE(wide->linkRects().size(), 1);
        QVERIFY(wide->linkRects().first().left() > 300); // after the text, on its line
        // Where the whole text fits on one line, the preferred size asks for that one line and no
        // more.
        QCOMPARE(wide->sizeHint().height(), oneLine);
        QVERIFY(wide->sizeHint().width() <= 600);

        QWidget narrowWindow;
        LinkedParagraph *narrow = makeParagraph(&narrowWindow, 120);
        // Compares text heights without the 20 extra pixels of the box: if one line takes 17
        // pixels, the narrow paragraph needs at least 51.
        QVERIFY2(narrow->heightForWidth(120) >= 3 * oneLine, qPrintable(QString::number(narrow->heightForWidth(120))));
        const QList<QRectF> link = narrow->linkRects();
        QVERIFY(!link.isEmpty());
        // A wrapped link may come in several pieces. Each must have a width and lie inside the
        // widget, or part of the link could not be clicked.
        for (const QRectF &rect : link) {
            QVERIFY(rect.width() > 0);
            QVERIFY(QRectF(narrow->rect()).contains(rect));
        }
        // A layout does not go below the minimum hint, so a larger one would keep the paragraph
        // from ever getting this narrow.
        QVERIFY(narrow->minimumSizeHint().width() <= 120);
    }
};

SITESHELL_TEST_MAIN(LinkedParagraphTest)
#include "linked_paragraph_test.moc"
