#include "platform/quit_signals/quit_signals.h"

#include <QObject>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#endif

namespace siteshell::platform {

#ifdef Q_OS_UNIX
namespace {

/// The pipe from the signal handler to the event loop: [0] read by the loop, [1] written by the handler.
std::array<int, 2> quitPipe{-1, -1};

/// Runs at any point of the program, so it only writes one byte (write() may be called from a
/// signal handler); a full pipe already holds a request to end, so a lost byte loses nothing.
extern "C" void onQuitSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

bool callOnQuitSignals(QObject *context, std::function<void(int signal)> quit)
{
    if (quitPipe[0] >= 0) {
        return false; // the handler has one pipe only
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    // Not inherited by the engine's helper processes; the handler never blocks.
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    quitPipe = {fds[0], fds[1]};

    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        unsigned char numbers[16];
        ssize_t count = 0;
        while ((count = ::read(quitPipe[0], numbers, sizeof numbers)) > 0) {
            for (ssize_t i = 0; i < count; ++i) {
                quit(numbers[i]);
            }
        }
    });

    struct sigaction action{};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Calls the system was in when the signal came go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // One that the starter ignores stays ignored (`nohup`, a background job of a script).
        struct sigaction before{};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    return true;
}

#else

bool callOnQuitSignals(QObject *, std::function<void(int)>)
{
    return false;
}

#endif

} // namespace siteshell::platform
