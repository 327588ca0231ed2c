/*
 * Drives the web engine's remote debugging interface from a test, with the little HTTP and
 * WebSocket it needs written by hand over TCP. A test first picks the port, before the engine
 * starts, then looks up its page's WebSocket address and opens a session on it. Arriving bytes
 * gather in `_received`, `readFrames` cuts them into whole messages in `_messages`, and `call`
 * takes out the one that answers it. Waiting for answers keeps the event loop running, which is
 * what lets the bytes arrive. Failures and timeouts come back as empty values, not as exceptions.
 */
#include "support/dev_tools.h"

#include "support/loopback.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

namespace siteshell::testing {
namespace {

constexpr int kWaitMs = 10'000;

/// Waits until `done` holds or the time is over; whether it holds.
template <typename Done> bool waitUntil(Done done)
{
    const QDeadlineTimer deadline(kWaitMs);
    while (!done() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    // Asked once more after the loop, so `done` runs again even after it has held. A condition
    // with side effects must bear that: in `call` the second run no longer finds the message it
    // removed, which is why `call` goes by `answer` and not by this result.
    return done();
}

} // namespace

// Must run before the web engine starts, since the engine reads the variable then.
quint16 listenForDevTools()
{
    const quint16 port = freePort();
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray("127.0.0.1:" + QByteArray::number(port)));
    return port;
}

// Gives the debugger address of the page whose URL equals `address` exactly, or an empty URL if
// there is none.
QUrl devToolsPageTarget(quint16 port, const QUrl &address)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kWaitMs)) {
        return {};
    }
    socket.write("GET /json/list HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nConnection: close\r\n\r\n");
    // The answer is complete once its body is as long as its header says (the engine may keep the
    // connection open).
    QByteArray response;
    waitUntil([&] {
        response += socket.readAll();
        const qsizetype headerEnd = response.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            // Without a full header, or below without a length, only the closed connection can
            // mark the end.
            return socket.state() == QAbstractSocket::UnconnectedState;
        }
        const qsizetype lengthAt = response.toLower().indexOf("content-length:");
        // A match behind the header's end belongs to the body and says nothing about its length.
        if (lengthAt < 0 || lengthAt > headerEnd) {
            return socket.state() == QAbstractSocket::UnconnectedState;
        }
        const qsizetype lineEnd = response.indexOf("\r\n", lengthAt);
        // 15 is the length of "content-length:". From "Content-Length: 42" this cuts " 42",
        // trimmed to 42; with the header ending at 100, the answer is complete at 100 + 4 + 42 =
        // 146 bytes.
        const qsizetype length = response.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
        return response.size() - headerEnd - 4 >= length;
    });
    const QJsonArray targets = QJsonDocument::fromJson(response.mid(response.indexOf("\r\n\r\n") + 4)).array();
    for (const QJsonValue &target : targets) {
        const QJsonObject fields = target.toObject();
        if (fields.value(u"type").toString() == u"page" && QUrl(fields.value(u"url").toString()) == address) {
            return QUrl(fields.value(u"webSocketDebuggerUrl").toString());
        }
    }
    return {};
}

DevToolsSession::DevToolsSession(const QUrl &target)
{
    // Until `_open` is set the bytes are the HTTP answer and must not be read as frames.
    QObject::connect(&_socket, &QTcpSocket::readyRead, &_socket, [this] {
        _received += _socket.readAll();
        if (_open) {
            readFrames();
        }
    });
    _socket.connectToHost(QHostAddress::LocalHost, quint16(target.port()));
    if (!_socket.waitForConnected(kWaitMs)) {
        return;
    }
    QByteArray key(16, Qt::Uninitialized);
    // Four 32-bit numbers fill the 16 bytes that the handshake's key must have.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(key.data()), 4);
    // No Origin header: the engine turns away WebSockets that name an origin it was not told of.
    _socket.write("GET " + target.path().toUtf8() +
                  " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(target.port()) +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key.toBase64() +
                  "\r\nSec-WebSocket-Version: 13\r\n\r\n");
    if (!waitUntil([this] { return _received.contains("\r\n\r\n"); }) || !_received.startsWith("HTTP/1.1 101")) {
        return;
    }
    _received.remove(0, _received.indexOf("\r\n\r\n") + 4);
    _open = true;
    // Frames may have arrived together with the handshake's answer, and no further signal would
    // announce them.
    readFrames();
}

// Sends one command and waits for the message with its id; messages with other ids stay queued. An
// error comes back under "error", a timeout as an empty object.
QJsonObject DevToolsSession::call(const QString &method, const QJsonObject &params)
{
    const int id = _nextId++;
    sendText(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                       {QStringLiteral("method"), method},
                                       {QStringLiteral("params"), params}})
                 .toJson(QJsonDocument::Compact));
    QJsonObject answer;
    waitUntil([&] {
        for (qsizetype at = 0; at < _messages.size(); ++at) {
            const QJsonObject message = QJsonDocument::fromJson(_messages.at(at)).object();
            if (message.value(u"id").toInt() == id) {
                _messages.removeAt(at);
                answer = message.contains(u"error") ? QJsonObject{{QStringLiteral("error"), message.value(u"error")}}
                                                    : message.value(u"result").toObject();
                return true;
            }
        }
        return false;
    });
    return answer;
}

void DevToolsSession::sendText(const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(0x81)); // the whole message, as text
    const qsizetype size = payload.size();
    // The second byte holds the mask bit and a length up to 125; 126 and 127 announce a longer
    // length in the next 2 or 8 bytes, highest first. A payload of 5 gives 0x85, one of 300 gives
    // 0xFE 0x01 0x2C.
    if (size < 126) {
        frame.append(char(0x80 | size));
    } else if (size < 65536) {
        frame.append(char(0x80 | 126));
        frame.append(char(size >> 8)).append(char(size & 0xff));
    } else {
        frame.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame.append(char((quint64(size) >> shift) & 0xff));
        }
    }
    // A client masks every frame it sends.
    const quint32 maskValue = QRandomGenerator::global()->generate();
    char mask[4];
    qToBigEndian(maskValue, mask);
    frame.append(mask, 4);
    for (qsizetype at = 0; at < size; ++at) {
        frame.append(char(payload.at(at) ^ mask[at % 4]));
    }
    _socket.write(frame);
}

// Takes every complete frame off the front of `_received`. An incomplete one is left untouched,
// and the next arrival of data starts it again from its first byte.
void DevToolsSession::readFrames()
{
    for (;;) {
        if (_received.size() < 2) {
            return;
        }
        const auto *bytes = reinterpret_cast<const uchar *>(_received.constData());
        const bool final = bytes[0] & 0x80;
        const int opcode = bytes[0] & 0x0f;
        const bool masked = bytes[1] & 0x80;
        quint64 length = bytes[1] & 0x7f;
        qsizetype header = 2;
        if (length == 126) {
            if (_received.size() < 4) {
                return;
            }
            length = qFromBigEndian<quint16>(bytes + 2);
            header = 4;
        } else if (length == 127) {
            if (_received.size() < 10) {
                return;
            }
            length = qFromBigEndian<quint64>(bytes + 2);
            header = 10;
        }
        const qsizetype maskSize = masked ? 4 : 0;
        // A 300-byte unmasked payload has a 4-byte header, so nothing is taken before 304 bytes
        // are there.
        if (quint64(_received.size()) < header + maskSize + length) {
            return;
        }
        QByteArray payload = _received.mid(header + maskSize, qsizetype(length));
        if (masked) {
            for (qsizetype at = 0; at < payload.size(); ++at) {
                payload[at] = char(payload.at(at) ^ _received.at(header + at % 4));
            }
        }
        // Only now, because the unmasking above still reads the mask from `_received`.
        _received.remove(0, header + maskSize + qsizetype(length));
        // Text and continuation frames build up one message until the final bit. A ping between
        // two parts leaves `_fragments` alone, and frames of other kinds are dropped.
        if (opcode == 0x1 || opcode == 0x0) {
            _fragments += payload;
            if (final) {
                _messages.append(std::exchange(_fragments, {}));
            }
        } else if (opcode == 0x9) {
            // A ping wants its pong (masked, as everything a client sends).
            const char pong[] = {char(0x8a), char(0x80), 0, 0, 0, 0};
            _socket.write(pong, sizeof pong);
        }
    }
}

} // namespace siteshell::testing
