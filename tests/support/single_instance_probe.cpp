// A stand-in for the program's start: hands over to a running instance, or becomes the running
// instance and reports each later start on standard output.

#include "platform/single_instance/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const auto say = [](const char *line) {
        std::puts(line);
        std::fflush(stdout);
    };
    // A second argument: the address handed over.
    const std::optional<QUrl> address =
        argc > 2 ? std::optional(QUrl::fromEncoded(QByteArray(argv[2]), QUrl::StrictMode)) : std::nullopt;
    if (siteshell::platform::SingleInstance::handOverToRunningInstance(name, address)) {
        say("handed over");
        return 0;
    }
    siteshell::platform::SingleInstance instance(name, [&](std::optional<QUrl> opened) {
        say(opened ? qPrintable(u"opened " + QString::fromUtf8(opened->toEncoded())) : "activated");
    });
    say(instance.isListening() ? "running" : "not listening");
    return QCoreApplication::exec();
}
