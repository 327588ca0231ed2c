// The chrome's images over several starts of the program, each start a process of its own with
// the same cache folder: a copy that is still fresh is drawn without asking the site, a stale one
// is asked about with a conditional request and kept when the site answers "not modified", and a
// changed image replaces the kept copy.

#include "support/test_platform.h"

#include <QBuffer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QByteArray pngOf(QColor color)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1();
}

/// One image on 127.0.0.1 in numbered versions, each with its own validator; answers a request
/// that names the current version's validator with 304, as a site does.
class ImageSite : public QObject {
public:
    enum class Validator { etag, lastModified, none };

    ImageSite(QByteArray freshness, Validator validator) : _freshness(std::move(freshness)), _validator(validator)
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { respond(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/icons/home.png").arg(_server.serverPort())); }
    void setVersion(int version, QColor color)
    {
        _version = version;
        _body = pngOf(color);
    }
    void stop() { _server.close(); }
    /// The validator of `version` as the site sends it ("ETag: ..." without the line's end).
    QByteArray validatorLine(int version) const
    {
        switch (_validator) {
        case Validator::etag: return "ETag: \"v" + QByteArray::number(version) + '"';
        case Validator::lastModified:
            return "Last-Modified: " +
                   httpDate(QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::UTC).addDays(version));
        case Validator::none: return {};
        }
        return {};
    }
    /// The requests so far, as they came, and the status each was answered with.
    QList<QByteArray> requests;
    QList<int> statuses;

private:
    void respond(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        requests.append(request);
        const QByteArray validator = validatorLine(_version);
        const QByteArray value = validator.mid(validator.indexOf(':') + 2);
        bool notModified = false;
        for (const QByteArray &line : request.split('\n')) {
            const QByteArray header = line.trimmed().toLower();
            notModified |= !value.isEmpty() && (header == "if-none-match: " + value.toLower() ||
                                                header == "if-modified-since: " + value.toLower());
        }
        statuses.append(notModified ? 304 : 200);
        QByteArray head = QByteArray(notModified ? "HTTP/1.1 304 Not Modified\r\n" : "HTTP/1.1 200 OK\r\n") +
                          "Date: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n" + _freshness;
        if (!validator.isEmpty()) {
            head += validator + "\r\n";
        }
        const QByteArray body = notModified ? QByteArray() : _body;
        socket->write(head + "Content-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer _server;
    QByteArray _freshness;
    Validator _validator;
    int _version = 1;
    QByteArray _body;
};

/// What one start of the program drew: at once, and once the image had settled.
struct Start {
    QByteArray kept;
    QByteArray drawn;
};

/// Starts the program's image path in a process of its own with `cacheHome` as its cache folder,
/// and waits for its end while this process's event loop serves the site.
Start startWith(const QString &cacheHome, const QUrl &url)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    QSignalSpy finished(&probe, &QProcess::finished);
    probe.start(QStringLiteral(SITESHELL_NETWORK_IMAGE_PROBE), {QString::fromLatin1(url.toEncoded())});
    if (!finished.wait(60'000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        probe.kill();
        probe.waitForFinished();
        return {"did not end", probe.readAllStandardError()};
    }
    Start start;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        if (line.startsWith("kept ")) {
            start.kept = line.mid(5);
        } else if (line.startsWith("drawn ") || line == "not settled") {
            start.drawn = line.startsWith("drawn ") ? line.mid(6) : line;
        }
    }
    return start;
}

} // namespace

class NetworkImageCacheTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void imagesAreKeptBetweenStarts_data()
    {
        QTest::addColumn<QByteArray>("freshness");
        QTest::addColumn<ImageSite::Validator>("validator");
        QTest::addColumn<QString>("secondStart"); // the site then: "same", "changed" or "unreachable"
        QTest::addColumn<bool>("asked"); // whether the second start asks the site
        QTest::addColumn<QByteArray>("drawn"); // what the second start shows in the end

        const QByteArray red = "#ff0000";
        const QByteArray blue = "#0000ff";
        const QByteArray inAnHour = "Expires: " + httpDate(QDateTime::currentDateTimeUtc().addSecs(3600)) + "\r\n";
        const QByteArray anHourAgo = "Expires: " + httpDate(QDateTime::currentDateTimeUtc().addSecs(-3600)) + "\r\n";
        using V = ImageSite::Validator;
        QTest::newRow("fresh for an hour (max-age)")
            << QByteArray("Cache-Control: max-age=3600\r\n") << V::etag << u"same"_s << false << red;
        QTest::newRow("fresh for an hour (Expires)") << inAnHour << V::none << u"same"_s << false << red;
        QTest::newRow("fresh, changed on the site meanwhile")
            << QByteArray("Cache-Control: max-age=3600\r\n") << V::etag << u"changed"_s << false << red;
        QTest::newRow("ETag, no freshness") << QByteArray() << V::etag << u"same"_s << true << red;
        QTest::newRow("Last-Modified, revalidated every time (no-cache)")
            << QByteArray("Cache-Control: no-cache\r\n") << V::lastModified << u"same"_s << true << red;
        QTest::newRow("ETag, revalidated every time (no-cache)")
            << QByteArray("Cache-Control: no-cache\r\n") << V::etag << u"same"_s << true << red;
        QTest::newRow("ETag, expired an hour ago") << anHourAgo << V::etag << u"same"_s << true << red;
        QTest::newRow("ETag, changed on the site") << QByteArray() << V::etag << u"changed"_s << true << blue;
        QTest::newRow("Last-Modified, expired, changed on the site")
            << anHourAgo << V::lastModified << u"changed"_s << true << blue;
        // Nothing to ask with: the whole image again.
        QTest::newRow("no validator, no freshness") << QByteArray() << V::none << u"same"_s << true << red;
        QTest::newRow("stale, site unreachable") << QByteArray() << V::etag << u"unreachable"_s << false << red;
    }

    void imagesAreKeptBetweenStarts()
    {
        QFETCH(QByteArray, freshness);
        QFETCH(ImageSite::Validator, validator);
        QFETCH(QString, secondStart);
        QFETCH(bool, asked);
        QFETCH(QByteArray, drawn);
        QTemporaryDir cacheHome;
        QVERIFY(cacheHome.isValid());
        ImageSite site(freshness, validator);
        site.setVersion(1, Qt::red);
        const QUrl url = site.url();

        const Start first = startWith(cacheHome.path(), url);
        QCOMPARE(first.kept, QByteArray("nothing"));
        QCOMPARE(first.drawn, QByteArray("#ff0000"));
        QCOMPARE(site.requests.size(), 1);

        if (secondStart == u"changed") {
            site.setVersion(2, Qt::blue);
        } else if (secondStart == u"unreachable") {
            site.stop();
        }
        const Start second = startWith(cacheHome.path(), url);
        QCOMPARE(second.kept, QByteArray("#ff0000")); // the copy of the first start, before any request
        QCOMPARE(second.drawn, drawn);
        QCOMPARE(site.requests.size(), asked ? 2 : 1);
        if (asked && validator != ImageSite::Validator::none) {
            // Asked with the first version's validator: the site answers "not modified" unless
            // the image changed.
            const QByteArray condition = site.validatorLine(1)
                                             .replace("ETag:", "If-None-Match:")
                                             .replace("Last-Modified:", "If-Modified-Since:")
                                             .toLower();
            QVERIFY2(site.requests.last().toLower().contains(condition), site.requests.last().constData());
            QCOMPARE(site.statuses.last(), secondStart == u"changed" ? 200 : 304);
        }

        // What the second start drew is the copy the next start draws at once.
        const Start third = startWith(cacheHome.path(), url);
        QCOMPARE(third.kept, drawn);
    }
};

SITESHELL_TEST_MAIN(NetworkImageCacheTest)
#include "network_image_cache_test.moc"
