// HTTP sign-in: our dialog answers the engine's question for credentials, a refused password asks
// again (three times at most), and "Cancel" shows the server's own answer. Client certificates:
// the user picks one of the offered certificates, once per host for the run.

#include "platform/web_view/web_profile.h"
#include "support/dialog_answerer.h"
#include "support/file_contents.h"
#include "support/fixture_server.h"
#include "support/loopback.h"
#include "support/screen_window.h"
#include "support/test_platform.h"
#include "support/window_manager.h"

#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineClientCertificateStore>
#include <QWebEngineProfile>

using namespace siteshell;

namespace {

/// Serves one page behind Basic authentication ("ada" / "lovelace", realm "Staging"); as a proxy
/// it asks for its own credentials (realm "Office proxy") and serves every address itself. A
/// nagging server asks for a password in a new realm at every request, and its refusal page asks
/// again and again.
class SignInServer : public QObject {
public:
    enum class Role { origin, proxy, nagging };

    explicit SignInServer(Role role = Role::origin) : _role(role)
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { respond(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return testing::loopbackUrl(_server.serverPort(), QStringLiteral("/staging.html")); }
    quint16 port() const { return _server.serverPort(); }

private:
    void respond(QTcpSocket *socket)
    {
        const bool proxy = _role == Role::proxy;
        const QByteArray request = socket->readAll();
        const QByteArray expected =
            (proxy ? "Proxy-Authorization: Basic " : "Authorization: Basic ") + QByteArray("ada:lovelace").toBase64();
        QByteArray response;
        if (request.contains(expected)) {
            const QByteArray body = "<html><head><title>Staging</title></head><body>inside</body></html>";
            response =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
        } else if (_role == Role::nagging) {
            const QByteArray body =
                "<html><head><title>Sign-in needed</title></head><body>401<script>"
                "setInterval(function(){ fetch('/again?' + Date.now()); }, 300);</script></body></html>";
            response = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Realm " +
                       QByteArray::number(++_realms) +
                       "\"\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body;
        } else {
            const QByteArray body = "<html><head><title>Sign-in needed</title></head><body>401</body></html>";
            response = (proxy ? "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                                "realm=\"Office proxy\"\r\n"
                              : "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Staging\"\r\n") +
                       QByteArray("Content-Type: text/html\r\nContent-Length: ") + QByteArray::number(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body;
        }
        socket->write(response);
        socket->disconnectFromHost();
    }

    Role _role;
    QTcpServer _server;
    int _realms = 0;
};

/// Answers the sign-in dialog with the given passwords in turn ("" presses Cancel).
testing::DialogAnswerer signInAnswers(QStringList passwords, QStringList *messages, QStringList *shownUsers)
{
    return testing::DialogAnswerer(QStringLiteral("signInDialog"), [=](QWidget *dialog) mutable {
        messages->append(dialog->findChild<QLabel *>(QStringLiteral("signInMessage"))->text());
        auto *user = dialog->findChild<QLineEdit *>(QStringLiteral("signInUser"));
        shownUsers->append(user->text());
        const QString password = passwords.isEmpty() ? QString() : passwords.takeFirst();
        if (password.isEmpty()) {
            dialog->findChild<QPushButton *>(QStringLiteral("signInCancel"))->click();
            return;
        }
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("signInPassword"))->echoMode() == QLineEdit::Password);
        user->setText(QStringLiteral("ada"));
        dialog->findChild<QLineEdit *>(QStringLiteral("signInPassword"))->setText(password);
        dialog->findChild<QPushButton *>(QStringLiteral("signInAccept"))->click();
    });
}

} // namespace

class SignInTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signIn_data()
    {
        QTest::addColumn<QStringList>("passwords"); // the user's answers in turn; "" is Cancel
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("title");
        QTest::newRow("right password") << QStringList{"lovelace"} << 1 << "Staging";
        QTest::newRow("wrong, then right") << QStringList{"babbage", "lovelace"} << 2 << "Staging";
        QTest::newRow("cancel") << QStringList{""} << 1 << "Sign-in needed";
        QTest::newRow("wrong three times") << QStringList{"a", "b", "c", "lovelace"} << 3 << "Sign-in needed";
    }

    void signIn()
    {
        QFETCH(QStringList, passwords);
        QFETCH(int, asked);
        QFETCH(QString, title);
        SignInServer server;
        QStringList messages;
        QStringList shownUsers;
        testing::DialogAnswerer answerer = signInAnswers(passwords, &messages, &shownUsers);
        testing::ScreenWindow s(server.url());
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), title, 15'000);
        QTest::qWait(300); // a fixed pause: no further question must come meanwhile
        QCOMPARE(answerer.asked, asked);
        QVERIFY2(messages.first().contains(u"127.0.0.1:" + QString::number(server.port()) + u" asks you to sign in") &&
                     messages.first().contains(u"Staging"),
                 qPrintable(messages.first()));
        if (asked > 1) {
            QCOMPARE(shownUsers.at(1), QStringLiteral("ada")); // asked again with the name given
            QVERIFY(messages.at(1).contains(u"not accepted"));
        }
    }

    // A page that asks for a password again and again, in a new realm each time: from the second
    // question the user can stop it asking, until the page is reloaded.
    void naggingPageCanBeStoppedFromAsking()
    {
        SignInServer server(SignInServer::Role::nagging);
        QList<bool> offeredStop;
        testing::DialogAnswerer answerer(QStringLiteral("signInDialog"), [&](QWidget *dialog) {
            auto *stop = dialog->findChild<QPushButton *>(QStringLiteral("signInStopAsking"));
            offeredStop.append(stop != nullptr);
            (stop ? stop : dialog->findChild<QPushButton *>(QStringLiteral("signInCancel")))->click();
        });
        testing::ScreenWindow s(server.url());
        QTRY_COMPARE_WITH_TIMEOUT(answerer.asked, 2, 15'000);
        QTest::qWait(1500); // a fixed pause: the page goes on asking every 300 ms, and must not be heard
        QCOMPARE(answerer.asked, 2);
        QCOMPARE(offeredStop, (QList<bool>{false, true}));
        // The user reloads the page: it may ask again.
        s.page()->triggerAction(QWebEnginePage::Reload);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.asked, 3, 15'000);
    }

    void windowClosesWhileAPageAsksForAPassword_data()
    {
        QTest::addColumn<bool>("asWindowManager");
        QTest::newRow("closed by the program") << false;
        QTest::newRow("closed by the window manager") << true;
    }

    void windowClosesWhileAPageAsksForAPassword()
    {
        QFETCH(bool, asWindowManager);
        SignInServer server(SignInServer::Role::nagging);
        testing::ScreenWindow s(server.url());
        testing::DialogAnswerer closeWhenAsked(QStringLiteral("signInDialog"), [&](QWidget *dialog) {
            QCOMPARE(dialog->window(), &s.window); // inside the window, blocking nothing else
            if (asWindowManager) {
                QVERIFY(testing::closeAsWindowManager(&s.window));
            } else {
                s.window.close();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(closeWhenAsked.asked > 0, 15'000);
        QTRY_VERIFY(!s.window.isVisible());
        QTest::qWait(800); // a fixed pause: nothing more must be asked meanwhile
        QCOMPARE(closeWhenAsked.asked, 1); // nothing more asked of the closing window
    }

    void proxySignIn()
    {
        SignInServer proxy(SignInServer::Role::proxy);
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
        const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
        QStringList messages;
        QStringList shownUsers;
        testing::DialogAnswerer answerer = signInAnswers({"babbage", "lovelace"}, &messages, &shownUsers);
        // The engine never sends loopback addresses through a proxy; a made-up name that only
        // the proxy answers is used instead (nothing leaves the machine).
        testing::ScreenWindow s(QUrl(QStringLiteral("http://intranet.invalid/staging.html")));
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("Staging"), 15'000);
        QCOMPARE(answerer.asked, 2);
        QVERIFY2(messages.first().contains(u"The proxy 127.0.0.1") && messages.first().contains(u"Office proxy"),
                 qPrintable(messages.first()));
        QVERIFY(messages.at(1).contains(u"not accepted"));
    }

    void clientCertificate_data()
    {
        QTest::addColumn<QString>("host"); // one host per row: the engine, too, keeps a choice for the run
        QTest::addColumn<bool>("choose");
        QTest::newRow("certificate chosen") << "127.0.0.1" << true;
        QTest::newRow("cancelled") << "localhost" << false;
    }

    void clientCertificate()
    {
        QFETCH(QString, host);
        QFETCH(bool, choose);
        static const bool stored = [] {
            platform::persistentProfile()->clientCertificateStore()->add(
                QSslCertificate(testing::fixtureContents(QStringLiteral("client-cert.pem"))),
                QSslKey(testing::fixtureContents(QStringLiteral("client-key.pem")), QSsl::Rsa));
            return true;
        }();
        QVERIFY(stored);
        testing::FixtureServer server(testing::FixtureServer::Scheme::https);
        server.requireClientCertificate();
        server.addPage(QStringLiteral("/intranet.html"),
                       "<html><head><title>Intranet</title></head><body>in</body></html>");
        QUrl address = server.url(QStringLiteral("/intranet.html"));
        address.setHost(host);

        QStringList offered;
        QString message;
        testing::DialogAnswerer answerer(QStringLiteral("clientCertificateDialog"), [&](QWidget *dialog) {
            message = dialog->findChild<QLabel *>(QStringLiteral("clientCertificateMessage"))->text();
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("clientCertificateList"));
            for (int row = 0; row < list->count(); ++row) {
                offered.append(list->item(row)->text());
            }
            dialog
                ->findChild<QPushButton *>(choose ? QStringLiteral("clientCertificateAccept")
                                                  : QStringLiteral("clientCertificateCancel"))
                ->click();
        });
        testing::ScreenWindow s(address);
        QSignalSpy loaded(s.page(), &QWebEnginePage::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.asked, 1, 15'000);
        QVERIFY2(message.startsWith(host + u':' + QString::number(address.port()) + u" asks for a certificate"),
                 qPrintable(message));
        QCOMPARE(offered.size(), 1);
        QVERIFY2(offered.first().startsWith(u"Ada Lovelace\nIssued by Siteshell Test Client CA, valid until"),
                 qPrintable(offered.first()));
        if (choose) {
            QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("Intranet"), 15'000);
            QCOMPARE(server.clientCertificateNames().value(0), QStringLiteral("Ada Lovelace"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15'000);
            QVERIFY(server.requests().isEmpty());
        }

        // The choice holds for the host: a reload asks nothing.
        s.page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        QTest::qWait(1500); // a fixed pause: the reload must ask nothing meanwhile
        QCOMPARE(answerer.asked, 1);
        QCOMPARE(server.requests().count(QStringLiteral("/intranet.html")), choose ? 2 : 0);
    }
};

int main(int argc, char *argv[])
{
    // The TLS fixture's own certificate is one the engine does not trust; what is checked here is
    // the client's certificate, so the server's is not.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors");
    siteshell::testing::useScratchHome();
    siteshell::testing::installTestPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("siteshell-test"));
    SignInTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, siteshell::testing::testArguments(argc, argv));
}

#include "sign_in_test.moc"
