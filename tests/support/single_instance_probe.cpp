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
    if (siteshell::platform::SingleInstance::handOverToRunningInstance(name)) {
        say("handed over");
        return 0;
    }
    siteshell::platform::SingleInstance instance(name, [&] { say("activated"); });
    say(instance.isListening() ? "running" : "not listening");
    return QCoreApplication::exec();
}
