#pragma once
// Fetching a site's page, manifest and icon for siteshell-config init: bounded in size and
// time, redirects followed only to http(s), every failure one clear message.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace siteshell::tool {

/// The most bytes read of any one answer; reading stops there.
inline constexpr qint64 kMaxAnswerBytes = 5 * 1024 * 1024;
/// How long one request may take, redirects included.
inline constexpr std::chrono::seconds kRequestTimeout{20};

/// A request that failed; the message names what was fetched, from where, and why.
class FetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Fetched {
    QUrl url; // where the answer finally came from
    QByteArray body;
    QByteArray mediaType; // the Content-Type's type and subtype, lower case, without parameters
    QByteArray contentType; // the whole header, for the character set
};

/// Fetches `url` ("the page", "the manifest", ... in messages as `what`). When `acceptedTypes`
/// is not empty, an answer of another media type ends the request at its headers.
QCoro::Task<Fetched> fetchCapped(QNetworkAccessManager *network, QUrl url, QString what,
                                 QList<QByteArray> acceptedTypes);

} // namespace siteshell::tool
