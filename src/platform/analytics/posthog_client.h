#pragma once
// The product-analytics client. No platform of this build has a native client, so every call
// completes at once without sending anything; the interface is the one the program relies on.

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace siteshell::platform {

struct PosthogConfig {
    QString apiKey;
    QString host;
};

class PosthogClient {
public:
    virtual ~PosthogClient() = default;

    /// The process-wide client.
    static PosthogClient &shared();

    virtual QCoro::Task<> setup(PosthogConfig config);
    /// Registers a property that the client adds to every later event.
    virtual QCoro::Task<> registerProperty(QString key, QVariant value);
    virtual QCoro::Task<> capture(QString eventName, QVariantMap properties);
    virtual QCoro::Task<> screen(QString screenName);
};

/// Reports every shown page route as a screen view named after the route; blank names are skipped.
class PosthogScreenObserver {
public:
    explicit PosthogScreenObserver(PosthogClient &client) : _client(client) {}
    void didShowRoute(const QString &routeName);

private:
    PosthogClient &_client;
};

} // namespace siteshell::platform
