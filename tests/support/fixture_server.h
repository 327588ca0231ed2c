#pragma once
// A small HTTP (or HTTPS) server on 127.0.0.1 that serves the pages a test gives it.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

namespace siteshell::testing {

class FixtureServer : public QObject {
    Q_OBJECT
public:
    enum class Scheme { http, https };

    /// Listens on a free loopback port (or on `port`); HTTPS uses the self-signed certificate in
    /// tests/fixtures.
    explicit FixtureServer(Scheme scheme = Scheme::http, QObject *parent = nullptr, quint16 port = 0);

    bool isListening() const { return _server->isListening(); }
    ~FixtureServer() override;

    /// Serves `body` at `path` ("/a.html"); the content type follows the extension.
    void addPage(const QString &path, const QByteArray &body);

    /// Serves `body` at `path` with `headers` ("Set-Cookie: a=b\r\n") added to the response.
    void addPageWithHeaders(const QString &path, const QByteArray &body, const QByteArray &headers);

    /// Serves `body` at `path` as a client may keep it for an hour (every other response says
    /// that it must not be stored).
    void addCacheablePage(const QString &path, const QByteArray &body);

    /// How a download's response ends: whole, or after `sentBytes` with the connection left
    /// open (stalled) or dropped.
    enum class Ending { whole, stall, drop };

    /// Serves `body` at `path` as an attachment named `fileName`.
    void addDownload(const QString &path, const QByteArray &body, const QString &fileName,
                     Ending ending = Ending::whole, qsizetype sentBytes = 0);

    /// Answers `path` with a redirect (302) to `target`.
    void addRedirect(const QString &path, const QUrl &target);

    /// The address of `path` on this server.
    QUrl url(const QString &path) const;

    /// HTTPS only: the handshake then needs a client certificate issued by the test authority
    /// in tests/fixtures (client-ca-cert.pem); without one the connection fails.
    void requireClientCertificate();

    /// Common names of the client certificates presented so far, one per connection.
    const QStringList &clientCertificateNames() const { return _clientCertificateNames; }

    /// Paths requested so far, in order.
    const QStringList &requests() const { return _requests; }

    /// The requests so far as they came (request line and headers), in order.
    const QList<QByteArray> &rawRequests() const { return _rawRequests; }

private:
    void onConnection();
    void respond(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> _server;
    Scheme _scheme;
    struct Response {
        QByteArray body;
        QByteArray extraHeaders;
        Ending ending = Ending::whole;
        qsizetype sentBytes = 0;
        bool cacheable = false;
        QByteArray status = "200 OK";
    };
    QHash<QString, Response> _pages;
    QStringList _requests;
    QList<QByteArray> _rawRequests;
    QStringList _clientCertificateNames;
};

} // namespace siteshell::testing
