#pragma once
// One running instance per user: a later start hands over to the running one, which comes to the
// front, and exits.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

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

    /// Asks the instance listening under `name` to come to the front; true when one answered,
    /// in which case this process has nothing more to do.
    static bool handOverToRunningInstance(const QString &name);

    /// Listens under `name` and calls `activate` for every later start. A server file left behind
    /// by an instance that crashed is replaced.
    SingleInstance(const QString &name, std::function<void()> activate, QObject *parent = nullptr);

    bool isListening() const { return _server.isListening(); }

private:
    QLocalServer _server;
    std::function<void()> _activate;
};

} // namespace siteshell::platform
