#include "platform/single_instance/single_instance.h"

#include "platform/logging.h"
#include "platform/single_instance/private_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <sys/un.h>
#endif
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
/// Between two attempts to reach an instance that has the lock but is not listening yet.
constexpr int kRetryPauseMs = 100;

void logProblem(const QString &line)
{
    qCWarning(lcDesktop).noquote() << line;
}

} // namespace

std::optional<InstanceChannel> instanceChannel(const QString &applicationName)
{
    const QString name = SingleInstance::serverName(applicationName);
#ifdef Q_OS_UNIX
    QString socket;
    // The session's own folder, made by the system for this user alone; anything else there
    // (a folder named by someone else, one open to others) is not trusted with the channel.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
        socket = runtime + u'/' + name;
    } else {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty()) {
            logProblem(QStringLiteral("Starting without the single-instance channel: no cache folder"));
            return std::nullopt;
        }
        const QString folder = cache + u'/' + name;
        if (const std::optional<QString> problem = makePrivateFolder(folder)) {
            logProblem(u"Starting without the single-instance channel: " + *problem);
            return std::nullopt;
        }
        socket = folder + u"/instance";
    }
    // A local socket's path has a fixed room in the system's address structure.
    if (QFile::encodeName(socket).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        logProblem(u"Starting without the single-instance channel: its path is too long: " + socket);
        return std::nullopt;
    }
    return InstanceChannel{socket, socket + u".lock"};
#else
    // Pipe names are the system's; the temporary folder is the user's own.
    return InstanceChannel{name, QDir::tempPath() + u'/' + name + u".lock"};
#endif
}

QString SingleInstance::serverName(const QString &applicationName)
{
    const QString user = qEnvironmentVariable("USERNAME", qEnvironmentVariable("USER"));
    const QByteArray who = (user + u'\n' + QDir::homePath() + u'\n' + applicationName).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(16);
    // A plain loop rather than a regular expression: this runs at every start, and the expression
    // engine would be loaded and compiled for it alone.
    QString safeName = applicationName;
    for (QChar &character : safeName) {
        const char16_t c = character.unicode();
        const bool safe =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!safe) {
            character = u'_';
        }
    }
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
    while (socket.bytesAvailable() < kDone.size() && socket.waitForReadyRead(kAnswerTimeoutMs)) {}
    return socket.readAll().startsWith(kDone.toByteArray());
}

SingleInstance::Start SingleInstance::start(const InstanceChannel &channel, const std::optional<QUrl> &address,
                                            Activate activate, std::chrono::milliseconds patience)
{
    if (handOverToRunningInstance(channel.serverName, address)) {
        return {true, nullptr};
    }
    auto lock = std::make_unique<QLockFile>(channel.lockFile);
    // Only a dead holder makes a lock stale, never its age: the running instance holds it for days.
    lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(patience);
    bool waiting = false;
    for (;;) {
        if (lock->tryLock(0)) {
            // No live process holds the channel: a socket there was left by an instance that
            // ended without removing it (killed, or the system went down).
            QLocalServer::removeServer(channel.serverName);
            return {false, std::unique_ptr<SingleInstance>(
                               new SingleInstance(channel.serverName, std::move(lock), std::move(activate)))};
        }
        if (lock->error() != QLockFile::LockFailedError) {
            logProblem(u"Starting without the single-instance channel: cannot lock " +
                       QDir::toNativeSeparators(channel.lockFile));
            return {false, nullptr};
        }
        // A live process holds the channel: it is starting or busy, and its socket stays.
        if (deadline.hasExpired()) {
            logProblem(QStringLiteral("The running instance does not answer; starting without it"));
            return {false, nullptr};
        }
        if (!std::exchange(waiting, true)) {
            logProblem(QStringLiteral("Another instance is running but does not answer yet; waiting for it"));
        }
        QThread::msleep(kRetryPauseMs);
        if (handOverToRunningInstance(channel.serverName, address)) {
            return {true, nullptr};
        }
    }
}

SingleInstance::SingleInstance(const QString &name, std::unique_ptr<QLockFile> lock, Activate activate)
    : _lock(std::move(lock)), _activate(std::move(activate))
{
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server.listen(name)) {
        logProblem(u"Cannot listen for later starts on " + QDir::toNativeSeparators(name) + u": " +
                   _server.errorString());
    }
    connect(&_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { takeMessage(socket); });
        }
    });
}

SingleInstance::~SingleInstance()
{
    // The socket first: a start that finds the lock free may remove whatever socket is there.
    _server.close();
    _lock->unlock();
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
