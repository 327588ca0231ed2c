/*
 * Serves canned responses over loopback HTTP or HTTPS. The add methods store a Response under its
 * path in _pages; each accepted socket then reaches respond(), which records the request, looks
 * its path up and writes the stored response, or a 404 when there is none. One request is answered
 * per connection. Everything runs on signals, so the event loop of the server's thread must turn
 * for a client to get an answer.
 */
#include "support/fixture_server.h"

#include "support/file_contents.h"
#include "support/loopback.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace siteshell::testing {
namespace {

// Suffixes are matched case-sensitively, and a path with no listed suffix, such as "/" or
// "/start", counts as HTML.
QByteArray contentType(const QString &path)
{
    if (path.endsWith(u".png")) {
        return "image/png";
    }
    if (path.endsWith(u".js")) {
        return "text/javascript";
    }
    if (path.endsWith(u".svg")) {
        return "image/svg+xml";
    }
    if (path.endsWith(u".json") || path.endsWith(u".webmanifest")) {
        return "application/manifest+json";
    }
    if (path.endsWith(u".txt")) {
        return "text/plain; charset=utf-8";
    }
    return "text/html; charset=utf-8";
}

} // namespace

FixtureServer::FixtureServer(Scheme scheme, QObject *parent, quint16 port) : QObject(parent), _scheme(scheme)
{
    if (scheme == Scheme::https) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(fixtureContents(QStringLiteral("loopback-cert.pem"))));
        configuration.setPrivateKey(QSslKey(fixtureContents(QStringLiteral("loopback-key.pem")), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        _server = std::move(server);
    } else {
        _server = std::make_unique<QTcpServer>();
    }
    // Port 0 lets the system choose a free port, which url() reads back from the server.
    _server->listen(QHostAddress::LocalHost, port);
    connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FixtureServer::onConnection);
}

FixtureServer::~FixtureServer() = default;

void FixtureServer::requireClientCertificate()
{
    // The cast is unchecked, so the server must have been made with Scheme::https. Changing a copy
    // of the current configuration keeps the certificate and key set by the constructor.
    auto *server = static_cast<QSslServer *>(_server.get());
    QSslConfiguration configuration = server->sslConfiguration();
    // Only the test authority is named to the client, so the engine offers the test's certificate.
    configuration.setCaCertificates({QSslCertificate(fixtureContents(QStringLiteral("client-ca-cert.pem")))});
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    server->setSslConfiguration(configuration);
}

void FixtureServer::addPage(const QString &path, const QByteArray &body)
{
    _pages.insert(path, Response{body, {}});
}

void FixtureServer::addPageWithHeaders(const QString &path, const QByteArray &body, const QByteArray &headers)
{
    // Non-empty extra headers replace the default Content-Type line in respond(), so it is put in
    // here. Each line of `headers` must end with "\r\n", because more headers follow directly.
    _pages.insert(path, Response{body, "Content-Type: " + contentType(path) + "\r\n" + headers});
}

void FixtureServer::addCacheablePage(const QString &path, const QByteArray &body)
{
    _pages.insert(path, Response{body, {}, Ending::whole, 0, true});
}

void FixtureServer::addDownload(const QString &path, const QByteArray &body, const QString &fileName, Ending ending,
                                qsizetype sentBytes)
{
    const QByteArray headers =
        "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + fileName.toUtf8() +
        "\"\r\n";
    _pages.insert(path, Response{body, headers, ending, sentBytes});
}

void FixtureServer::addRedirect(const QString &path, const QUrl &target)
{
    Response response{{}, "Location: " + target.toEncoded() + "\r\n"};
    response.status = "302 Found";
    _pages.insert(path, response);
}

QUrl FixtureServer::url(const QString &path) const
{
    return loopbackUrl(_server->serverPort(), path,
                       _scheme == Scheme::https ? QStringLiteral("https") : QStringLiteral("http"));
}

void FixtureServer::onConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        // QSslServer hands a socket over only after its handshake, so the peer certificate is
        // already known here. Plain HTTP sockets fail the cast.
        if (auto *tls = qobject_cast<QSslSocket *>(socket); tls && !tls->peerCertificate().isNull()) {
            _clientCertificateNames.append(tls->peerCertificate().subjectInfo(QSslCertificate::CommonName).join(u", "));
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { respond(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FixtureServer::respond(QTcpSocket *socket)
{
    // Requests of the tests are small GETs that arrive whole; read the request line and headers.
    const QByteArray request = socket->readAll();
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2) {
        socket->disconnectFromHost();
        return;
    }
    // The query is dropped for the lookup: "GET /a.html?x=1 HTTP/1.1" finds the page "/a.html",
    // while _rawRequests keeps the full text.
    const QString path = QUrl(QString::fromLatin1(requestLine.at(1))).path();
    _requests.append(path);
    _rawRequests.append(request);
    const auto page = _pages.constFind(path);
    const bool found = page != _pages.cend();
    const QByteArray status = found ? page->status : QByteArray("404 Not Found");
    const QByteArray body = found ? page->body : QByteArray("<html><body>not found</body></html>");
    const QByteArray headers =
        found && !page->extraHeaders.isEmpty() ? page->extraHeaders : "Content-Type: " + contentType(path) + "\r\n";
    const QByteArray caching =
        found && page->cacheable ? "Cache-Control: max-age=3600\r\n" : "Cache-Control: no-store\r\n";
    // Content-Length gives the full size even when less is sent. With a 1000-byte body and
    // sentBytes 400, the client gets 400 bytes and knows that 600 are still due.
    socket->write("HTTP/1.1 " + status + "\r\n" + headers + caching +
                  "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    const Ending ending = found ? page->ending : Ending::whole;
    // An unknown path has the ending `whole`, so `page` is dereferenced only when it was found.
    socket->write(ending == Ending::whole ? body : body.left(page->sentBytes));
    // The socket stays open with the body incomplete, so the client keeps waiting for the rest.
    if (ending == Ending::stall) {
        return;
    }
    if (ending == Ending::drop) {
        // Long enough for the client to read what was sent before the connection breaks.
        QTimer::singleShot(500, socket, &QTcpSocket::abort);
        return;
    }
    // Closes only after the buffered bytes are written, unlike abort(), which would discard them.
    socket->disconnectFromHost();
}

} // namespace siteshell::testing
