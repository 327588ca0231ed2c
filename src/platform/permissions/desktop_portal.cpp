#include "platform/permissions/desktop_portal.h"

#include <QCoro/QCoroDBus>
#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <memory>
#include <optional>

namespace siteshell::platform::portal {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

/// Receives the Response signal of one portal request; keeps an answer that came early.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    std::optional<uint> response;

public Q_SLOTS:
    /// Takes the results too, unread, so that D-Bus matches the slot to the Response signal.
    void onResponse(uint code, const QVariantMap &)
    {
        response = code;
        Q_EMIT answered(code);
    }

Q_SIGNALS:
    void answered(uint code);
};

QString nextToken()
{
    static int counter = 0;
    return QStringLiteral("siteshell%1").arg(++counter);
}

/// Where the portal will put the request made with `token` (the portal's documented naming).
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    return u"/org/freedesktop/portal/desktop/request/" + sender + u'/' + token;
}

/// Calls a portal method that answers through a Request object, and waits for that answer.
QCoro::Task<bool> askThroughRequest(QString interface, QString method, QVariantList leadingArguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = nextToken();
    auto request = std::make_unique<PortalRequest>();
    // Subscribed before the call, so that an answer given at once is not missed.
    bus.connect(kService, requestPath(bus, token), QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), request.get(), SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    call.setArguments(leadingArguments << options);
    const QDBusMessage reply = co_await bus.asyncCall(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        co_return false;
    }
    const uint code = request->response ? *request->response : co_await qCoro(request.get(), &PortalRequest::answered);
    co_return code == 0; // 0: the user or the policy allowed it
}

} // namespace

bool isAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kService);
}

QCoro::Task<bool> accessCamera()
{
    QVariantList noArguments;
    co_return co_await askThroughRequest(QStringLiteral("org.freedesktop.portal.Camera"),
                                         QStringLiteral("AccessCamera"), std::move(noArguments));
}

QCoro::Task<bool> accessLocation()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage create = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.Location"), QStringLiteral("CreateSession"));
    const QVariantMap sessionOptions{{QStringLiteral("session_handle_token"), nextToken()}};
    create.setArguments({sessionOptions});
    const QDBusMessage created = co_await bus.asyncCall(create);
    if (created.type() == QDBusMessage::ErrorMessage || created.arguments().isEmpty()) {
        co_return false;
    }
    const QDBusObjectPath session = qvariant_cast<QDBusObjectPath>(created.arguments().constFirst());
    QVariantList startArguments;
    startArguments << QVariant::fromValue(session) << QString(); // the session, no parent window
    const bool allowed = co_await askThroughRequest(QStringLiteral("org.freedesktop.portal.Location"),
                                                    QStringLiteral("Start"), std::move(startArguments));
    // Only the answer is wanted, not a stream of positions.
    bus.asyncCall(QDBusMessage::createMethodCall(
        kService, session.path(), QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    co_return allowed;
}

} // namespace siteshell::platform::portal

#include "desktop_portal.moc"
