#pragma once
// One running instance per user: a later start hands over to the running one, which comes to the
// front, and exits.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalSocket;
class QLockFile;
class QWidget;

namespace siteshell::platform {

/// Shows `window` in front of the others, restoring it when it is minimised.
void bringToFront(QWidget *window);

/// Where the starts of one application meet, for the current user.
struct InstanceChannel {
    /// What the running instance listens on: the full path of a local socket in a folder only the
    /// user can enter (on Windows, a pipe name of the user's own).
    QString serverName;
    /// Beside the socket; held by the running instance for its whole life.
    QString lockFile;
};

/// The channel of `applicationName` for the current user: in $XDG_RUNTIME_DIR when that is the
/// user's own and closed to others, else in a folder of ours (mode 0700) in the user's cache
/// folder. Nothing, with one line on standard error, when there is no private place for it.
std::optional<InstanceChannel> instanceChannel(const QString &applicationName);

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    using Activate = std::function<void(std::optional<QUrl> address)>;

    /// The name of the channel of `applicationName` for the current user (the name space of
    /// local servers is shared by all users on some systems).
    static QString serverName(const QString &applicationName);

    /// The longest message a later start may send; a longer one is ignored.
    static constexpr int kMaxMessageBytes = 8192;

    /// How long a start waits for a running instance that holds the channel but does not
    /// answer (it is still starting, or busy) before it starts on its own.
    static constexpr std::chrono::milliseconds kPatience{6000};

    /// Asks the instance listening under `name` to come to the front (and to open `address`, a
    /// web address); true when one answered, in which case this process has nothing more to do.
    static bool handOverToRunningInstance(const QString &name, const std::optional<QUrl> &address = {});

    struct Start {
        /// A running instance took the start over: this process has nothing more to do.
        bool handedOver = false;
        /// This process is the running instance now; null when it runs on its own, without
        /// the channel (a running instance never answered, or the channel cannot be had).
        std::unique_ptr<SingleInstance> instance;
    };

    /// A start of the program: hands over to the running instance, or becomes it and calls
    /// `activate` for every later start, with the web address it handed over. A socket is
    /// replaced only when no live process holds the channel's lock (one left by an instance that
    /// was killed); while one does, the start keeps trying to hand over for `patience`.
    static Start start(const InstanceChannel &channel, const std::optional<QUrl> &address, Activate activate,
                       std::chrono::milliseconds patience = kPatience);

    /// Removes the socket, then gives up the lock.
    ~SingleInstance() override;

    bool isListening() const { return _server.isListening(); }

private:
    SingleInstance(const QString &name, std::unique_ptr<QLockFile> lock, Activate activate);

    /// Reads one whole message of `socket` and answers it; waits while it is incomplete.
    void takeMessage(QLocalSocket *socket);

    std::unique_ptr<QLockFile> _lock;
    QLocalServer _server;
    Activate _activate;
};

} // namespace siteshell::platform
