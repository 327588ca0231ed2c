// The demo site that the first run shows: every address of the example configuration that points
// at it is served, and the server reads nothing outside its folder.

#include "demo_site_server.h"
#include "support/loopback.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using siteshell::demo::DemoSiteServer;
using siteshell::demo::fileForPath;
using siteshell::testing::loopbackUrl;

namespace {

const QString kSite = QStringLiteral(SITESHELL_DEMO_SITE);
// The example configuration has this fixed port in its addresses. The tests let the system pick a
// free port instead and put it in place of this one.
const QString kExampleAddress = QStringLiteral("http://127.0.0.1:47312");

/// Every text in `value` that is an address on the demo site.
void collectAddresses(const QJsonValue &value, QStringList &addresses)
{
    // The search goes down through arrays and objects to any depth. Only values are looked at, not
    // keys, and an address that occurs twice is listed twice.
    if (value.isString() && value.toString().startsWith(kExampleAddress)) {
        addresses.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue element : value.toArray()) {
            collectAddresses(element, addresses);
        }
    } else if (value.isObject()) {
        for (const QJsonValue element : value.toObject()) {
            collectAddresses(element, addresses);
        }
    }
}

} // namespace

class DemoSiteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pathsMapToFilesInsideTheFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file"); // relative to the site; empty: nothing is served
        QTest::newRow("home") << "/"
                              << "index.html";
        // A path without an extension finds the page of that name with .html added.
        QTest::newRow("page without its extension") << "/orders"
                                                    << "orders.html";
        QTest::newRow("file") << "/style.css"
                              << "style.css";
        QTest::newRow("icon") << "/icons/home.png"
                              << "icons/home.png";
        QTest::newRow("download") << "/downloads/price-list.csv"
                                  << "downloads/price-list.csv";
        // The folder exists, but there is no listing of its contents, so it counts as nothing to
        // serve.
        QTest::newRow("a folder") << "/icons"
                                  << "";
        QTest::newRow("missing") << "/nothing-here"
                                 << "";
        // The path leaves the folder and names a way back in; it is refused all the same.
        QTest::newRow("out of the folder") << "/../demo-site/index.html"
                                           << "";
        // One step up cancels "icons" and the second leaves the site, where the file would lie
        // next to the folder.
        QTest::newRow("out of the folder, deeper") << "/icons/../../full-site.json"
                                                   << "";
        QTest::newRow("hidden file") << "/.git/config"
                                     << "";
        // Read with backslashes as separators, this is the same way out as
        // "/icons/../../full-site.json".
        QTest::newRow("backslash") << "/icons\\..\\..\\full-site.json"
                                   << "";
    }

    void pathsMapToFilesInsideTheFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        // The function is called directly and not over HTTP, so no client can tidy the dots away
        // before the path reaches it.
        const std::optional<QString> served = fileForPath(kSite, path);
        if (file.isEmpty()) {
            QCOMPARE(served, std::nullopt);
        } else {
            // The expected path is absolute with links and dots resolved. canonicalFilePath()
            // gives an empty text for a missing file, so the row also needs its file to exist.
            QCOMPARE(served, std::optional(QFileInfo(kSite + u'/' + file).canonicalFilePath()));
        }
    }

    void everyAddressOfTheExampleIsServed()
    {
        QFile example(QStringLiteral(SITESHELL_EXAMPLE_CONFIG));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QStringList addresses;
        collectAddresses(QJsonDocument::fromJson(example.readAll()).object(), addresses);
        // Guards the loop below: if the example failed to parse, the list would be empty and the
        // test would pass without asking for anything.
        QVERIFY2(addresses.size() >= 20, qPrintable(addresses.join(u'\n'))); // pages, icons, the policy

        DemoSiteServer server(kSite);
        // Port 0 asks the system for a free port, so parallel runs do not collide. The port in use
        // is returned, and 0 means that listening failed.
        const quint16 port = server.listen(0);
        QVERIFY(port != 0);
        QNetworkAccessManager network;
        for (const QString &address : addresses) {
            QUrl url(address);
            url.setPort(port);
            QNetworkReply *reply = network.get(QNetworkRequest(url));
            // The request makes progress only while events are processed; the local loop runs
            // until the reply reports that it is finished, with or without an error.
            QEventLoop loop;
            connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            QVERIFY2(reply->error() == QNetworkReply::NoError, qPrintable(address + u": " + reply->errorString()));
            const QByteArray body = reply->readAll();
            // A success status could still come with the wrong content, so an icon must decode as
            // an image and anything else must be a page with a title.
            if (url.path().startsWith(u"/icons/")) {
                QVERIFY2(!QImage::fromData(body).isNull(), qPrintable(address));
            } else {
                QVERIFY2(body.contains("<title>"), qPrintable(address));
            }
            reply->deleteLater();
        }
    }

    void theManifestIsServedAsOneAndNamesServedPages()
    {
        DemoSiteServer server(kSite);
        const quint16 port = server.listen(0);
        QVERIFY(port != 0);
        const QUrl manifestUrl = loopbackUrl(port, QStringLiteral("/manifest.webmanifest"));
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(manifestUrl));
        // QTRY_VERIFY keeps processing events while it waits, and fails the test if the reply does
        // not finish within its time limit.
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                 QByteArray("application/manifest+json"));
        const QJsonObject manifest = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        QStringList addresses;
        // Each shortcut adds two addresses, its page and its first icon.
        for (const QJsonValue shortcut : manifest.value(u"shortcuts").toArray()) {
            addresses.append(shortcut[u"url"].toString());
            addresses.append(shortcut[u"icons"][0][u"src"].toString());
        }
        // Seven shortcuts with two addresses each make 14. The count comes before the icon of the
        // manifest itself is added.
        QCOMPARE(addresses.size(), 14);
        addresses.append(manifest.value(u"icons")[0][u"src"].toString());
        for (const QString &address : addresses) {
            // Relative addresses are resolved against the manifest's own, as a browser does, which
            // also gives them the port of this run.
            QNetworkReply *page = network.get(QNetworkRequest(manifestUrl.resolved(QUrl(address))));
            QTRY_VERIFY(page->isFinished());
            QVERIFY2(page->error() == QNetworkReply::NoError, qPrintable(address));
            delete page;
        }
    }

    // Files carry their date and are asked about at each use: the program's images, say, come
    // back as "not modified" at its next start, and a file edited meanwhile comes whole.
    void unchangedFilesAreAnsweredNotModified_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::newRow("icon") << "/icons/home.png"
                              << "icons/home.png";
        // Here the path and the file name differ, so the date must be that of the file found,
        // orders.html.
        QTest::newRow("page") << "/orders"
                              << "orders.html";
    }

    void unchangedFilesAreAnsweredNotModified()
    {
        QFETCH(QString, path);
        QFETCH(QString, file);
        DemoSiteServer server(kSite);
        const quint16 port = server.listen(0);
        // Declared before the replies, so it is destroyed after them. A manager deletes the
        // replies it still owns, and the unique pointers would then delete them a second time.
        QNetworkAccessManager network;
        // Fetches the path and waits for the answer; an empty date sends a plain request without
        // the condition.
        const auto get = [&](const QByteArray &modifiedSince) {
            QNetworkRequest request(loopbackUrl(port, path));
            if (!modifiedSince.isEmpty()) {
                request.setRawHeader("If-Modified-Since", modifiedSince);
            }
            std::unique_ptr<QNetworkReply> reply(network.get(request));
            QEventLoop loop;
            connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            return reply;
        };
        const auto first = get({});
        QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(first->rawHeader("Cache-Control"), QByteArray("no-cache"));
        const QByteArray lastModified = first->rawHeader("Last-Modified");
        // Compared in whole seconds, because an HTTP date has no fractions while the file system
        // may keep them.
        QCOMPARE(first->header(QNetworkRequest::LastModifiedHeader).toDateTime().toSecsSinceEpoch(),
                 QFileInfo(kSite + u'/' + file).lastModified().toSecsSinceEpoch());

        // The server's own date goes back unchanged, as a client with a stored copy would send it.
        // The manager has no cache set, so the 304 arrives here as it is.
        const auto again = get(lastModified);
        QCOMPARE(again->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 304);
        QCOMPARE(again->readAll(), QByteArray());

        // A date before the file's last change means that the client's copy is out of date, so the
        // whole file must come with status 200.
        const auto older = get("Mon, 01 Jan 2001 00:00:00 GMT");
        QCOMPARE(older->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(!older->readAll().isEmpty());
    }

    void downloadsComeAsAttachments()
    {
        DemoSiteServer server(kSite);
        const quint16 port = server.listen(0);
        QNetworkAccessManager network;
        QNetworkReply *reply =
            network.get(QNetworkRequest(loopbackUrl(port, QStringLiteral("/downloads/price-list.csv"))));
        QTRY_VERIFY(reply->isFinished());
        // The suggested name is just the last part of the path, without the folder.
        QCOMPARE(reply->rawHeader("Content-Disposition"), QByteArray("attachment; filename=\"price-list.csv\""));
        QVERIFY(reply->readAll().startsWith("item,price"));
        delete reply;
    }
};

// QImage decodes pictures without a GUI application, so a core application is enough here too.
QTEST_GUILESS_MAIN(DemoSiteTest)
#include "demo_site_test.moc"
