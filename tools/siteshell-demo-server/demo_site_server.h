#pragma once
// Serves the demo site (a folder of pages, icons and downloads) on 127.0.0.1, for the program's
// first run and its screenshots. Only files inside the folder are ever read.

#include <QHttpServer>
#include <QString>

#include <optional>

namespace siteshell::demo {

/// The file in `root` that answers the request path `path`: "/" is index.html, "/orders" is
/// orders.html, "/icons/home.png" is that file. Nothing for a path that leaves the folder, names
/// a hidden file or a folder, or names no file.
std::optional<QString> fileForPath(const QString &root, const QString &path);

class DemoSiteServer {
public:
    explicit DemoSiteServer(QString root);

    /// Listens on 127.0.0.1 at `port` (0: any free one); the port, or 0 when it is taken.
    quint16 listen(quint16 port);

private:
    QHttpServerResponse respond(const QString &path, const QHttpServerRequest &request) const;

    QString _root;
    QHttpServer _server;
};

} // namespace siteshell::demo
