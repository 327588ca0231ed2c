#include "core/presentation/color_converter.h"
#include "features/config/presentation/contrast.h"

#include <QTest>

#include <cmath>

using namespace siteshell;

class ColorConverterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome"); // "#AARRGGBB", or the error's message

        QTest::newRow("lower case with #") << "#ff0000" << "#FFFF0000";
        QTest::newRow("upper case without #") << "FF0000" << "#FFFF0000";
        QTest::newRow("surrounding blanks") << "  #FF0000\t" << "#FFFF0000";
        QTest::newRow("with alpha") << "#80FF0000" << "#80FF0000";
        QTest::newRow("mixed case with alpha") << "0d8E6aFf" << "#0D8E6AFF";
        QTest::newRow("short form") << "#F00" << "Invalid HEX color format: #F00";
        QTest::newRow("empty") << "" << "Invalid HEX color format: ";
        QTest::newRow("second # stays") << "##FF0000" << "Invalid HEX color format: ##FF0000";
        QTest::newRow("original text in message") << " #abc " << "Invalid HEX color format:  #abc ";
        QTest::newRow("non-hex digits") << "#GG0000" << "Invalid hexadecimal number: FFGG0000";
        QTest::newRow("sign is no digit") << "+FFFFFFF" << "Invalid hexadecimal number: +FFFFFFF";
        QTest::newRow("blank inside") << "FF 00 00" << "Invalid hexadecimal number: FF 00 00";
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QString actual;
        try {
            const QColor color = ColorConverter::converter(text);
            QCOMPARE(color.toRgb(), color); // an sRGB colour
            actual = u'#' + QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
        } catch (const ColorFormatError &error) {
            actual = QString::fromUtf8(error.what());
        } catch (const HexNumberFormatError &error) {
            actual = QString::fromUtf8(error.what());
        }
        QCOMPARE(actual, outcome);
    }

    void channelsAreBytesOver255()
    {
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
        QCOMPARE(std::round(contrastRatio(text, background) * 100) / 100, ratio);
    }
};

QTEST_GUILESS_MAIN(ColorConverterTest)
#include "color_converter_test.moc"
