#pragma once
// Addresses on 127.0.0.1, the only network the tests use.

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace siteshell::testing {

/// A loopback port where nothing listens (yet): a server a test starts later, or a site that
/// does not answer.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

/// The address of `path` ("/a.html", or empty) on 127.0.0.1 at `port`.
inline QUrl loopbackUrl(quint16 port, const QString &path, const QString &scheme = QStringLiteral("http"))
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path));
}

} // namespace siteshell::testing
