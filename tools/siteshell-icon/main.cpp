// Renders the program's SVG icon into the PNG sizes that desktops look for:
// siteshell-icon ICON.svg OUTPUT_FOLDER SIZE... (writes OUTPUT_FOLDER/SIZExSIZE.png).

#include "svg_check.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <optional>

// Returns 2 for bad arguments and 1 for a file that cannot be read, used or written. Sizes are
// handled one after another, so a bad third size is reported after the first two images have been
// written.
int main(int argc, char *argv[])
{
    // Rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable must be set before
    // it.
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: siteshell-icon ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    // The renderer would load the files and addresses an image names into the packaged icons.
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "error: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    // The check and the renderer both get these bytes, so what is drawn is exactly what was
    // checked.
    const QByteArray svg = file.readAll();
    if (const std::optional<QString> reference = siteshell::tool::svgOutsideReference(svg)) {
        std::fprintf(stderr, "error: the icon %s refers to something outside itself, %s; %s\n", argv[1],
                     reference->toUtf8().constData(), siteshell::tool::kSelfContainedSvgRule);
        return 1;
    }
    QSvgRenderer renderer(svg);
    // Broken XML has already ended the run at the check above; this catches input that reads as
    // XML but not as an SVG drawing.
    if (!renderer.isValid()) {
        std::fprintf(stderr, "error: %s is not a readable SVG image\n", argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    // mkpath(".") creates the folder itself with any missing parents, and also succeeds when it
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "error: cannot create %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a whole number, so the one test below turns away
        // "48px", "0" and "-5" alike.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "error: '%s' is not a size\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds arbitrary pixels, which would show wherever the drawing leaves the
        // background open.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString path = folder.filePath(QStringLiteral("%1x%1.png").arg(size));
        if (!image.save(path)) {
            std::fprintf(stderr, "error: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
