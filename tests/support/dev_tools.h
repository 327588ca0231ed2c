#pragma once
// The engine's DevTools protocol, as tests speak it to drive what a page cannot do itself (a
// virtual security key): the engine listens on a loopback port given before it starts, and each
// page is reached over a WebSocket of its own.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QTcpSocket>
#include <QUrl>

namespace siteshell::testing {

/// Makes the engine listen for DevTools on a free loopback port; call before the application
/// object exists. Returns the port.
quint16 listenForDevTools();

/// The WebSocket address of the page target that shows `address`, from the engine's list of
/// targets on `port`; empty when there is none (yet).
QUrl devToolsPageTarget(quint16 port, const QUrl &address);

/// One DevTools session with a target, over a minimal WebSocket client (text frames only).
class DevToolsSession {
public:
    /// Connects to `target` (a ws:// address on 127.0.0.1); isOpen() tells whether it worked.
    explicit DevToolsSession(const QUrl &target);

    bool isOpen() const { return _open; }

    /// Sends `method` with `params` and waits (a few seconds at most) for its answer: the
    /// "result" object, or the "error" object under the key "error".
    QJsonObject call(const QString &method, const QJsonObject &params = {});

private:
    void sendText(const QByteArray &payload);
    /// Takes the complete frames out of what came; text messages go to _messages.
    void readFrames();

    QTcpSocket _socket;
    QByteArray _received;
    QByteArray _fragments;
    QList<QByteArray> _messages;
    bool _open = false;
    int _nextId = 1;
};

} // namespace siteshell::testing
