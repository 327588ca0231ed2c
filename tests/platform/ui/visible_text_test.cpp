/*
 * Checks that characters which draw nothing or change the direction of text are replaced by their
 * code point in angle brackets, while letters, accents and emoji pass through unchanged. Each row
 * pairs an input with the exact output.
 */
#include "platform/ui/visible_text.h"

#include <QTest>

using namespace siteshell::platform;
using namespace Qt::StringLiterals;

class VisibleTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void invisiblesAreWrittenOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"report.pdf"_s << u"report.pdf"_s;
        QTest::newRow("accents and scripts stay") << u"Café – 報告.pdf"_s << u"Café – 報告.pdf"_s;
        QTest::newRow("right-to-left override") << u"report\u202Efdp.desktop"_s << u"report<U+202E>fdp.desktop"_s;
        QTest::newRow("isolates and marks") << u"a\u2067b\u2069c\u200Fd"_s << u"a<U+2067>b<U+2069>c<U+200F>d"_s;
        QTest::newRow("zero width and byte order") << u"pay\u200Bpal\uFEFF"_s << u"pay<U+200B>pal<U+FEFF>"_s;
        // Line breaks and tabs count as invisible too, and small values are padded to four digits:
        // 7 becomes 0007.
        QTest::newRow("controls") << u"a\nb\tc\u0007"_s << u"a<U+000A>b<U+0009>c<U+0007>"_s;
        QTest::newRow("line separator") << u"a\u2028b"_s << u"a<U+2028>b"_s;
        QTest::newRow("hangul filler") << u"x\u3164y"_s << u"x<U+3164>y"_s;
        // In UTF-16 this is the pair DB40 DC41. It must be read as one code point and written with
        // five digits, not as two halves.
        QTest::newRow("outside the first plane") << u"tag\U000E0041"_s << u"tag<U+E0041>"_s;
        // Also a surrogate pair, so lying outside the first plane is no reason by itself to write
        // a character out.
        QTest::newRow("emoji stays") << u"\U0001F600.txt"_s << u"\U0001F600.txt"_s;
    }
    void invisiblesAreWrittenOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withInvisiblesShown(text), shown);
    }
};

QTEST_GUILESS_MAIN(VisibleTextTest)
#include "visible_text_test.moc"
