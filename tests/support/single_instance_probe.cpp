// A stand-in for the program's start: hands over to a running instance, or becomes the running
// instance and reports each later start on standard output. Asked to end by the system (SIGTERM,
// SIGINT, SIGHUP), it ends as the program does.

#include "platform/quit_signals/quit_signals.h"
#include "platform/single_instance/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const auto say = [](const char *line) {
        std::puts(line);
        std::fflush(stdout);
    };
    // The first argument: the application name the channel is for.
    const std::optional<siteshell::platform::InstanceChannel> channel =
        siteshell::platform::instanceChannel(QString::fromLocal8Bit(argv[1]));
    if (!channel) {
        say("no channel");
        return 3;
    }
    // A second argument: the address handed over.
    const std::optional<QUrl> address =
        argc > 2 ? std::optional(QUrl::fromEncoded(QByteArray(argv[2]), QUrl::StrictMode)) : std::nullopt;
    siteshell::platform::SingleInstance::Start started =
        siteshell::platform::SingleInstance::start(*channel, address, [&](std::optional<QUrl> opened) {
            say(opened ? qPrintable(u"opened " + QString::fromUtf8(opened->toEncoded())) : "activated");
        });
    if (started.handedOver) {
        say("handed over");
        return 0;
    }
    if (!started.instance) {
        say("alone");
        return 4;
    }
    siteshell::platform::callOnQuitSignals(&app, [](int) { QCoreApplication::exit(0); });
    say(started.instance->isListening() ? "running" : "not listening");
    return QCoreApplication::exec();
}
