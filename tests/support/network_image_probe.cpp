// One start of the program as far as the chrome's images go: a network image is made while the
// start-up work is held, as the bar makes its icons, and the work is let go as the first page
// loads. Says what was drawn at once (the copy kept from an earlier start) and what was drawn
// once the image had settled, as the colour at its centre, then ends as the program does.

#include "platform/async/after_start_up.h"
#include "platform/ui/network_image.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

QByteArray drawn(siteshell::platform::NetworkImage &image)
{
    if (image.hasFailed()) {
        return "failed";
    }
    if (!image.hasImage()) {
        return "nothing";
    }
    return image.grab().toImage().pixelColor(image.width() / 2, image.height() / 2).name().toLatin1();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    siteshell::platform::holdWorkUntilStarted(std::chrono::minutes(1));
    siteshell::platform::NetworkImage image(QUrl::fromEncoded(argv[1], QUrl::StrictMode), 24, std::nullopt,
                                            siteshell::platform::MaterialIcon::apps);
    std::printf("kept %s\n", drawn(image).constData());
    QObject::connect(&image, &siteshell::platform::NetworkImage::settled, &app, [&image] {
        std::printf("drawn %s\n", drawn(image).constData());
        QCoreApplication::quit();
    });
    QTimer::singleShot(20'000, &app, [] {
        std::puts("not settled");
        QCoreApplication::quit();
    });
    siteshell::platform::releaseStartUpWork();
    return QApplication::exec();
}
