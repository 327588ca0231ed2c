/*
 * Checks how colour texts from a configuration become QColor values, and the contrast ratio of two
 * colours. colourTexts() takes its rows from the shared table and treats a refusal as a result:
 * the message of either exception type is compared just as a colour would be. The remaining tests
 * use fixed values.
 */
#include "core/presentation/color_converter.h"
#include "features/config/presentation/contrast.h"
#include "support/config_documents.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>

using namespace siteshell;

class ColorConverterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The colour texts are in the shared table (tests/fixtures/config-documents.json), which the
    // configuration schema's test tries under every colour key.
    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome"); // "#AARRGGBB", or the error's message
        // Kept apart from the outcome, so that a row states outright whether its text has to
        // throw.
        QTest::addColumn<bool>("refused");

        const QJsonArray rows = testing::configDocumentRows(QStringLiteral("colours"));
        QVERIFY2(!rows.isEmpty(), "no rows in " SITESHELL_CONFIG_DOCUMENTS);
        for (const QJsonValue row : rows) {
            // QJsonValue turns a missing or mistyped field into an empty text or false without
            // complaint; checking the types first makes a faulty row fail under its own name.
            QVERIFY2(row[u"text"].isString() && row[u"outcome"].isString() && row[u"refused"].isBool(),
                     qPrintable(row[u"name"].toString()));
            QTest::newRow(qPrintable(row[u"name"].toString()))
                << row[u"text"].toString() << row[u"outcome"].toString() << row[u"refused"].toBool();
        }
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QFETCH(bool, refused);
        QString actual;
        bool failed = false;
        try {
            const QColor color = ColorConverter::converter(text);
            // QColor's comparison includes the colour model, so a colour held as HSV, for example,
            // would differ from its RGB form.
            QCOMPARE(color.toRgb(), color); // an sRGB colour
            // rgba() packs the channels as AARRGGBB. Padding to 8 digits matters when alpha is
            // small: a fully transparent red would otherwise print as FF0000 instead of 00FF0000.
            actual = u'#' + QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
        } catch (const ColorFormatError &error) {
            actual = QString::fromUtf8(error.what());
            failed = true;
        } catch (const HexNumberFormatError &error) {
            actual = QString::fromUtf8(error.what());
            failed = true;
        }
        QCOMPARE(actual, outcome);
        QCOMPARE(failed, refused);
    }

    void channelsAreBytesOver255()
    {
        // Alpha comes first in the text: 0x80 is 128, so alphaF() is 128 / 255, about 0.502.
        const QColor red = ColorConverter::converter(QStringLiteral("#80FF0000"));
        QCOMPARE(red.alphaF(), 128.0F / 255.0F);
        QCOMPARE(red.redF(), 1.0F);
        QCOMPARE(red.greenF(), 0.0F);
        QCOMPARE(red.blueF(), 0.0F);
    }

    void contrastRatios_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        // The ends of the scale: black on white is (1 + 0.05) / (0 + 0.05) = 21, and equal colours
        // give 1. Grey at 4.54 lies just above the common 4.5 minimum for text, the green at 4.12
        // below it.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(0x0D8E6A) << QColor(0x0D8E6A) << 1.0;
        QTest::newRow("grey 767676 on white, just enough") << QColor(0x767676) << QColor(Qt::white) << 4.54;
        QTest::newRow("white on the old green") << QColor(Qt::white) << QColor(0x0D8E6A) << 4.12;
        QTest::newRow("order does not matter") << QColor(0x0D8E6A) << QColor(Qt::white) << 4.12;
    }

    void contrastRatios()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        // Rounded to two decimals to match the rows: about 4.542 becomes 454.2, then 454, then
        // 4.54.
        QCOMPARE(std::round(contrastRatio(text, background) * 100) / 100, ratio);
    }
};

QTEST_GUILESS_MAIN(ColorConverterTest)
#include "color_converter_test.moc"
