#include "platform/single_instance/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace siteshell::platform {
namespace {

constexpr QByteArrayView kActivate = "activate\n";
constexpr QByteArrayView kOpen = "open ";
constexpr QByteArrayView kDone = "done\n";
constexpr int kConnectTimeoutMs = 500;
constexpr int kAnswerTimeoutMs = 2000;

} // namespace

QString SingleInstance::serverName(const QString &applicationName)
{
    const QString user = qEnvironmentVariable("USERNAME", qEnvironmentVariable("USER"));
    const QByteArray who = (user + u'\n' + QDir::homePath() + u'\n' + applicationName).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(16);
    QString safeName = applicationName;
    safeName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return safeName + u'-' + QString::fromLatin1(digest);
}

bool SingleInstance::handOverToRunningInstance(const QString &name, const std::optional<QUrl> &address)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
#ifdef Q_OS_WIN
    // The running instance may only take the foreground if the process the user started lets it.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    const QByteArray message = address ? kOpen.toByteArray() + address->toEncoded() + '\n' : kActivate.toByteArray();
    if (message.size() > kMaxMessageBytes) {
        return false;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs)) {
        return false;
    }
    // Only an instance that answers counts; one that is stuck does not keep the user out.
    while (socket.bytesAvailable() < kDone.size() && socket.waitForReadyRead(kAnswerTimeoutMs)) {
    }
    return socket.readAll().startsWith(kDone.toByteArray());
}

SingleInstance::SingleInstance(const QString &name, std::function<void(std::optional<QUrl>)> activate, QObject *parent)
    : QObject(parent), _activate(std::move(activate))
{
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server.listen(name) && _server.serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered under this name (or this process would have handed over): a file left
        // by an instance that crashed.
        QLocalServer::removeServer(name);
        _server.listen(name);
    }
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { takeMessage(socket); });
        }
    });
}


void SingleInstance::takeMessage(QLocalSocket *socket)
{
    const QByteArray pending = socket->peek(kMaxMessageBytes + 1);
    const qsizetype end = pending.indexOf('\n');
    if (end < 0) {
        if (pending.size() > kMaxMessageBytes) {
            socket->abort(); // too long to be a start's message
        }
        return;
    }
    const QByteArray line = socket->read(end + 1).chopped(1);
    std::optional<QUrl> address;
    if (line.startsWith(kOpen.toByteArray())) {
        const QUrl url = QUrl::fromEncoded(line.mid(kOpen.size()), QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) {
            socket->abort();
            return;
        }
        address = url;
    } else if (line + '\n' != kActivate.toByteArray()) {
        socket->abort(); // not a message of a later start
        return;
    }
    socket->write(kDone.data(), kDone.size());
    socket->disconnectFromServer();
    if (_activate) {
        _activate(address);
    }
}

void bringToFront(QWidget *window)
{
    if (!window) {
        return;
    }
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace siteshell::platform
