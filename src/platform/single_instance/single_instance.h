#pragma once
// One running instance per user: a later start hands over to the running one, which comes to the
// front, and exits.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QLocalSocket;
class QWidget;

namespace siteshell::platform {

/// Shows `window` in front of the others, restoring it when it is minimised.
void bringToFront(QWidget *window);

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    /// The local server name of `applicationName` for the current user (the name space of local
    /// servers is shared by all users on some systems).
    static QString serverName(const QString &applicationName);

    /// The longest message a later start may send; a longer one is ignored.
    static constexpr int kMaxMessageBytes = 8192;

    /// Asks the instance listening under `name` to come to the front (and to open `address`, a
    /// web address); true when one answered, in which case this process has nothing more to do.
    static bool handOverToRunningInstance(const QString &name, const std::optional<QUrl> &address = {});

    /// Listens under `name` and calls `activate` for every later start, with the web address it
    /// handed over. Messages that are not what a later start sends are ignored. A server file
    /// left behind by an instance that crashed is replaced.
    SingleInstance(const QString &name, std::function<void(std::optional<QUrl> address)> activate,
                   QObject *parent = nullptr);

    bool isListening() const { return _server.isListening(); }

private:
    QLocalServer _server;
    /// Reads one whole message of `socket` and answers it; waits while it is incomplete.
    void takeMessage(QLocalSocket *socket);

    std::function<void(std::optional<QUrl>)> _activate;
};

} // namespace siteshell::platform
