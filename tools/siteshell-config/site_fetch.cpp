#include "site_fetch.h"

#include "platform/async/later_turn.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace siteshell::tool {
namespace {

/// Why the request was ended on our side, set before the reply is aborted.
struct Refusal {
    QString message;
};

QByteArray mediaTypeOf(const QByteArray &contentType)
{
    return contentType.split(';').constFirst().trimmed().toLower();
}

/// A reply is deleted from the event loop, never inside one of its own signals (a refusal
/// aborts it from its handlers, and the awaiting coroutine may end there).
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

bool isWebScheme(const QUrl &url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

} // namespace

QCoro::Task<Fetched> fetchCapped(QNetworkAccessManager *network, QUrl url, QString what,
                                 QList<QByteArray> acceptedTypes)
{
    const QString where = url.toDisplayString();
    QNetworkRequest request(url);
    // Each redirect is checked below; only http(s) targets are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("siteshell-config"));
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(network->get(request));
    QNetworkReply *answer = reply.get();
    // The reply's own buffer stays small: the body is read out as it arrives and counted here.
    answer->setReadBufferSize(256 * 1024);
    auto refusal = std::make_shared<std::optional<Refusal>>();
    auto body = std::make_shared<QByteArray>();
    const auto refuse = [answer, refusal](const QString &message) {
        if (!*refusal) {
            *refusal = Refusal{message};
        }
        answer->abort();
    };

    QObject::connect(answer, &QNetworkReply::redirected, answer, [answer, refuse, what](const QUrl &target) {
        if (!isWebScheme(target)) {
            refuse(QStringLiteral("%1 redirects to %2, which is not an http or https address")
                       .arg(what, target.toDisplayString()));
            return;
        }
        Q_EMIT answer->redirectAllowed();
    });
    QObject::connect(
        answer, &QNetworkReply::metaDataChanged, answer, [answer, refuse, refusal, what, where, acceptedTypes] {
            const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 300 && status < 400) {
                return; // a redirect: the next answer's headers decide
            }
            if (status >= 400) {
                // Not aborted: the network layer reports the status itself once the (capped) body is in.
                const QString reason =
                    answer->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
                *refusal = Refusal{QStringLiteral("%1 %2 answered HTTP %3%4")
                                       .arg(what, where)
                                       .arg(status)
                                       .arg(reason.isEmpty() ? QString() : u" (" + reason.left(60) + u')')};
                return;
            }
            const QVariant length = answer->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kMaxAnswerBytes) {
                refuse(QStringLiteral("%1 %2 is larger than %3 MiB (%4 bytes); stopped reading")
                           .arg(what, where)
                           .arg(kMaxAnswerBytes / (1024 * 1024))
                           .arg(length.toLongLong()));
                return;
            }
            const QByteArray type = mediaTypeOf(answer->header(QNetworkRequest::ContentTypeHeader).toByteArray());
            if (!acceptedTypes.isEmpty() && !type.isEmpty() && !acceptedTypes.contains(type)) {
                refuse(QStringLiteral("%1 %2 is %3, not %4")
                           .arg(what, where, QString::fromLatin1(type.left(100)),
                                QString::fromLatin1(acceptedTypes.join(QByteArrayLiteral(" or ")))));
            }
        });
    QObject::connect(answer, &QNetworkReply::readyRead, answer, [answer, refuse, refusal, body, what, where] {
        if (*refusal) {
            answer->readAll(); // an error page: dropped as it comes
            return;
        }
        *body += answer->read(kMaxAnswerBytes + 1 - body->size());
        if (body->size() > kMaxAnswerBytes) {
            refuse(QStringLiteral("%1 %2 is larger than %3 MiB; stopped reading")
                       .arg(what, where)
                       .arg(kMaxAnswerBytes / (1024 * 1024)));
        }
    });
    QTimer::singleShot(kRequestTimeout, answer, [refuse, what, where] {
        refuse(QStringLiteral("%1 %2 did not arrive within %3 seconds")
                   .arg(what, where)
                   .arg(std::chrono::seconds(kRequestTimeout).count()));
    });

    if (!answer->isFinished()) {
        co_await qCoro(answer, &QNetworkReply::finished);
        co_await platform::laterTurn(); // out of the reply's signal before going on
    }
    if (*refusal) {
        throw FetchError((*refusal)->message.toStdString());
    }
    if (answer->error() != QNetworkReply::NoError) {
        throw FetchError(
            QStringLiteral("cannot fetch %1 %2: %3").arg(what, where, answer->errorString()).toStdString());
    }
    *body += answer->read(kMaxAnswerBytes + 1 - body->size());
    if (body->size() > kMaxAnswerBytes) {
        throw FetchError(QStringLiteral("%1 %2 is larger than %3 MiB; stopped reading")
                             .arg(what, where)
                             .arg(kMaxAnswerBytes / (1024 * 1024))
                             .toStdString());
    }
    const QByteArray contentType = answer->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return Fetched{answer->url(), std::move(*body), mediaTypeOf(contentType), contentType};
}

} // namespace siteshell::tool
