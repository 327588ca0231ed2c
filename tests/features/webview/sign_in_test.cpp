// HTTP sign-in: our dialog answers the engine's question for credentials, a refused password asks
// again (three times at most), and "Cancel" shows the server's own answer.

#include "support/dialog_answerer.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

using namespace siteshell;

namespace {

/// Serves one page behind Basic authentication ("ada" / "lovelace", realm "Staging").
class SignInServer : public QObject {
public:
    // Port 0 is implied by listen(), so the system picks a free one; url() must therefore ask the
    // server for its port once this constructor has run.
    SignInServer()
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                // The socket is the context object, so the handler ends with the socket and cannot
                // run on a deleted one.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { respond(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(u"http://127.0.0.1:" + QString::number(_server.serverPort()) + u"/staging.html"); }

private:
    // Answers one request and closes. The engine's retry with credentials therefore arrives on a
    // new connection and is judged afresh, with no memory here of earlier attempts.
    void respond(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        const QByteArray expected = "Authorization: Basic " + QByteArray("ada:lovelace").toBase64();
        QByteArray response;
        if (request.contains(expected)) {
            const QByteArray body = "<html><head><title>Staging</title></head><body>inside</body></html>";
            response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body;
        } else {
            // The refusal has a page and title of its own, which is how a test row can tell that
            // the server's answer is on screen after Cancel.
            const QByteArray body = "<html><head><title>Sign-in needed</title></head><body>401</body></html>";
            response = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Staging\"\r\n"
                       "Content-Type: text/html\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        }
        socket->write(response);
        // Closing is graceful: Qt sends what write() has queued before it disconnects.
        socket->disconnectFromHost();
    }

    QTcpServer _server;
};

/// Answers the sign-in dialog with the given passwords in turn ("" presses Cancel).
testing::DialogAnswerer signInAnswers(QStringList passwords, QStringList *messages, QStringList *shownUsers)
{
    // The password list is copied into the lambda, and mutable lets each dialog consume one entry.
    // The two result lists are reached by pointer, so they must outlive the returned answerer.
    return testing::DialogAnswerer(QStringLiteral("signInDialog"), [=](QDialog *dialog) mutable {
        messages->append(dialog->findChild<QLabel *>(QStringLiteral("signInMessage"))->text());
        auto *user = dialog->findChild<QLineEdit *>(QStringLiteral("signInUser"));
        // Read before setText() below, so this records the name the dialog itself offered.
        shownUsers->append(user->text());
        // A used-up list gives an empty password too, so one dialog too many is cancelled instead
        // of left open.
        const QString password = passwords.isEmpty() ? QString() : passwords.takeFirst();
        if (password.isEmpty()) {
            dialog->findChild<QPushButton *>(QStringLiteral("signInCancel"))->click();
            return;
        }
        // A failing check leaves just this lambda, before anything is accepted; the test function
        // itself goes on.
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
        // The first dialog gets "babbage" and a second 401 follows; the second gets "lovelace" and
        // the 200 page, so two dialogs in all.
        QTest::newRow("wrong, then right") << QStringList{"babbage", "lovelace"} << 2 << "Staging";
        QTest::newRow("cancel") << QStringList{""} << 1 << "Sign-in needed";
        // The fourth password is right on purpose: if a fourth dialog came, the title would become
        // "Staging" and the count 4.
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
        // The title can be there before a surplus dialog would be, so the count is taken after a
        // pause.
        QTest::qWait(300);
        QCOMPARE(answerer.asked, asked);
        QVERIFY2(messages.first().contains(u"127.0.0.1 asks you to sign in") && messages.first().contains(u"Staging"),
                 qPrintable(messages.first()));
        // Rows with a single dialog have no second entry to read.
        if (asked > 1) {
            QCOMPARE(shownUsers.at(1), QStringLiteral("ada")); // asked again with the name given
            QVERIFY(messages.at(1).contains(u"not accepted"));
        }
    }
};

SITESHELL_TEST_MAIN(SignInTest)
#include "sign_in_test.moc"
