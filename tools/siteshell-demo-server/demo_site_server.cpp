#include "demo_site_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QLocale>
#include <QMimeDatabase>
#include <QTcpServer>

namespace siteshell::demo {
namespace {

/// The media type a file is served as; the Web App Manifest's extension is missing from the
/// system's type list here (it would be served as plain text).
QByteArray mediaTypeFor(const QString &file)
{
    if (file.endsWith(u".webmanifest")) {
        return QByteArrayLiteral("application/manifest+json");
    }
    return QMimeDatabase().mimeTypeForFile(file).name().toUtf8();
}

QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1();
}

} // namespace

std::optional<QString> fileForPath(const QString &root, const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.startsWith(u'.') || part.contains(u'\\')) {
            return std::nullopt; // "..", hidden files, and Windows' other separator
        }
    }
    const QDir folder(root);
    QString relative = parts.isEmpty() ? QStringLiteral("index.html") : parts.join(u'/');
    if (!QFileInfo(folder.filePath(relative)).isFile() && QFileInfo(folder.filePath(relative + u".html")).isFile()) {
        relative += u".html";
    }
    const QFileInfo file(folder.filePath(relative));
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!file.isFile() || canonicalRoot.isEmpty() || !file.canonicalFilePath().startsWith(canonicalRoot + u'/')) {
        return std::nullopt;
    }
    return file.canonicalFilePath();
}

DemoSiteServer::DemoSiteServer(QString root) : _root(std::move(root))
{
    _server.route(QStringLiteral("/"),
                  [this](const QHttpServerRequest &request) { return respond(QStringLiteral("/"), request); });
    _server.route(QStringLiteral("/<arg>"), [this](const QUrl &path, const QHttpServerRequest &request) {
        return respond(u'/' + path.path(), request);
    });
}

quint16 DemoSiteServer::listen(quint16 port)
{
    auto *socket = new QTcpServer(&_server); // the HTTP server's child either way
    if (!socket->listen(QHostAddress::LocalHost, port) || !_server.bind(socket)) {
        delete socket;
        return 0;
    }
    return socket->serverPort();
}

QHttpServerResponse DemoSiteServer::respond(const QString &path, const QHttpServerRequest &request) const
{
    const std::optional<QString> file = fileForPath(_root, path);
    QFile content(file.value_or(QString()));
    if (!file || !content.open(QIODevice::ReadOnly)) {
        return QHttpServerResponse("text/html; charset=utf-8",
                                   "<!doctype html><title>Not found</title><h1>Not found</h1>",
                                   QHttpServerResponse::StatusCode::NotFound);
    }
    // As a site does: each answer names when its file changed, and a client asks again at each
    // use with that date, so an edited file shows at the next start and an unchanged one comes
    // back as "not modified", without its content.
    const QByteArray lastModified = httpDate(QFileInfo(*file).lastModified(QTimeZone::UTC));
    const bool unchanged =
        request.headers().value(QHttpHeaders::WellKnownHeader::IfModifiedSince) == QByteArrayView(lastModified);
    const QByteArray type = mediaTypeFor(*file);
    QHttpServerResponse response =
        unchanged ? QHttpServerResponse(QHttpServerResponse::StatusCode::NotModified)
                  : QHttpServerResponse(type.startsWith("text/") ? type + "; charset=utf-8" : type, content.readAll());
    QHttpHeaders headers = response.headers();
    headers.append(QHttpHeaders::WellKnownHeader::LastModified, lastModified);
    headers.append(QHttpHeaders::WellKnownHeader::CacheControl, "no-cache");
    if (path.startsWith(u"/downloads/")) {
        headers.append(QHttpHeaders::WellKnownHeader::ContentDisposition,
                       "attachment; filename=\"" + QFileInfo(*file).fileName().toUtf8() + '"');
    }
    response.setHeaders(std::move(headers));
    return response;
}

} // namespace siteshell::demo
