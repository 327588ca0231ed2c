// Passkeys and security keys: a page of our own registers and signs in with the engine's virtual
// authenticator (driven through DevTools), and the questions the engine asks of the user are ours,
// drawn in the page's window: which account, why it failed; Cancel and the window's close reject
// the page's request.

#include "support/dev_tools.h"
#include "support/fixture_server.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include "platform/ui/window_dialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QWebEngineView>

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <cstdio>

using namespace siteshell;

namespace {

quint16 devToolsPort = 0;
/// Set for the process that tries the engine's virtual authenticator out first.
constexpr char kProbeVariable[] = "SITESHELL_PASSKEYS_PROBE";

/// The relying party: `register(name, verification)` and `signIn(verification)` leave what the
/// page received in `window.outcome` ("created verified", "signed in as grace present", or the
/// error's name); `signInAbortable` can be taken back by the page with `abortSignIn()`.
const QByteArray kRelyingParty = R"(<html><head><title>Passkeys</title><script>
const bytes = s => new TextEncoder().encode(s);
window.outcome = 'idle';
function flags(data) { return (new Uint8Array(data)[32] & 4) ? 'verified' : 'present'; }
function failed(e) { window.outcome = 'error ' + e.name; }
function register(name, verification) {
  window.outcome = 'pending';
  navigator.credentials.create({publicKey: {
    challenge: bytes('register ' + name), rp: {id: 'localhost', name: 'Loopback'},
    user: {id: bytes('handle-' + name), name: name, displayName: name},
    pubKeyCredParams: [{type: 'public-key', alg: -7}],
    authenticatorSelection: {residentKey: 'required', userVerification: verification}, timeout: 60000}})
  .then(c => {
    const client = JSON.parse(new TextDecoder().decode(c.response.clientDataJSON));
    window.outcome = 'created ' + flags(c.response.getAuthenticatorData()) + ' for ' + client.origin;
  }, failed);
}
let aborter = null;
function signIn(verification) {
  window.outcome = 'pending';
  aborter = new AbortController();
  navigator.credentials.get({signal: aborter.signal, publicKey: {
    challenge: bytes('sign in'), rpId: 'localhost', userVerification: verification, timeout: 60000}})
  .then(c => {
    window.outcome = 'signed in as ' + new TextDecoder().decode(c.response.userHandle) + ' ' +
                     flags(c.response.authenticatorData);
  }, failed);
}
function abortSignIn() { aborter.abort(); }
</script></head><body>relying party</body></html>)";

/// The page's address on `server` with the host name "localhost": an IP address is no relying
/// party's id, and the engine treats localhost as a secure origin.
QUrl relyingPartyAddress(const testing::FixtureServer &server, const QString &path = QStringLiteral("/rp.html"))
{
    QUrl address = server.url(path);
    address.setHost(QStringLiteral("localhost"));
    return address;
}

/// What the page received, once it has received something.
QString outcomeOf(QWebEnginePage *page)
{
    QString outcome;
    (void)QTest::qWaitFor(
        [&] {
            outcome = testing::pageValue(page, QStringLiteral("window.outcome"));
            return !outcome.isEmpty() && outcome != u"pending";
        },
        15'000);
    return outcome;
}

/// The virtual security key of one page, through a DevTools session of its own.
class VirtualKey {
public:
    VirtualKey(QWebEnginePage *page, bool verifiesTheUser, bool userVerified = true)
    {
        QUrl target;
        QTRY_VERIFY_WITH_TIMEOUT(!(target = testing::devToolsPageTarget(devToolsPort, page->url())).isEmpty(), 10'000);
        session = std::make_unique<testing::DevToolsSession>(target);
        QVERIFY(session->isOpen());
        // With the engine's questions on, as a user meets them; by default DevTools turns them off.
        const QJsonObject enabled = session->call(QStringLiteral("WebAuthn.enable"), {{"enableUI", true}});
        QVERIFY2(!enabled.contains(u"error"), qPrintable(QJsonDocument(enabled).toJson()));
        const QJsonObject added = session->call(QStringLiteral("WebAuthn.addVirtualAuthenticator"),
                                                {{"options", QJsonObject{{"protocol", "ctap2"},
                                                                         {"transport", "usb"},
                                                                         {"hasResidentKey", true},
                                                                         {"hasUserVerification", verifiesTheUser},
                                                                         {"isUserVerified", userVerified},
                                                                         {"automaticPresenceSimulation", true}}}});
        id = added.value(u"authenticatorId").toString();
        QVERIFY2(!id.isEmpty(), qPrintable(QJsonDocument(added).toJson()));
    }

    /// The user names of the credentials the key holds.
    QStringList userNames()
    {
        QStringList names;
        const QJsonObject credentials =
            session->call(QStringLiteral("WebAuthn.getCredentials"), {{"authenticatorId", id}});
        for (const QJsonValue &credential : credentials.value(u"credentials").toArray()) {
            names.append(QString::fromUtf8(
                QByteArray::fromBase64(credential.toObject().value(u"userHandle").toString().toLatin1())));
        }
        return names;
    }

    std::unique_ptr<testing::DevToolsSession> session;
    QString id;
};

/// The shown step of the passkey questions named `name` in `window`, once its buttons take
/// presses; nothing when none comes.
platform::WindowDialog *shownStep(QWidget *window, const QString &name)
{
    platform::WindowDialog *step = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (auto *dialog : window->findChildren<platform::WindowDialog *>(name)) {
                const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
                if (dialog->isVisible() && std::all_of(buttons.cbegin(), buttons.cend(), [](const QPushButton *b) {
                        return b->isEnabled() || !b->isVisible();
                    })) {
                    step = dialog;
                    return true;
                }
            }
            return false;
        },
        15'000);
    return step;
}

/// Whether any of our passkey questions is shown in `window`.
bool anyStepShown(QWidget *window)
{
    for (auto *dialog : window->findChildren<platform::WindowDialog *>()) {
        if (dialog->isVisible() && dialog->objectName().startsWith(u"webAuth")) {
            return true;
        }
    }
    return false;
}

void clickButton(QWidget *dialog, const QString &name)
{
    auto *button = dialog->findChild<QPushButton *>(name);
    QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class PasskeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine's virtual authenticator is tried first in a process of its own: some builds of the
    // engine end the whole process on a WebAuthn request as soon as DevTools' WebAuthn domain is
    // on (Qt WebEngine 6.8.2 of Debian 13 does, with or without a key, with or without its
    // questions). There the tests cannot run, and they say why instead of taking the run down.
    void initTestCase()
    {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));
        probe.setProcessEnvironment(environment);
        probe.setStandardErrorFile(QProcess::nullDevice());
        probe.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(probe.waitForFinished(90'000));
        const bool requested = probe.readAllStandardOutput().contains("requested\n");
        QVERIFY2(requested || probe.exitStatus() == QProcess::NormalExit,
                 "the probe process crashed before its page asked for a passkey");
        _engineCrashes = requested && probe.exitStatus() == QProcess::CrashExit;
    }

    void init()
    {
        if (_engineCrashes) {
            QSKIP(qPrintable(u"Qt WebEngine " + QString::fromLatin1(qWebEngineVersion()) + u" (Chromium " +
                             QString::fromLatin1(qWebEngineChromiumVersion()) +
                             u") crashed on navigator.credentials.create with DevTools' virtual "
                             u"authenticator on: the probe process ended by a crash"));
        }
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/rp.html"), kRelyingParty);
    }

    void cleanup() { qDeleteAll(testing::webWindows()); }

    // Register, then sign in, with a key that can check who the user is (a PIN or a fingerprint,
    // here always passed) and with one that cannot: what the page receives says whether the user
    // was verified; a site that requires it of a key that cannot is told no once the user has
    // read why in our question.
    void registerAndSignIn_data()
    {
        QTest::addColumn<bool>("keyVerifies");
        QTest::addColumn<QString>("verification"); // what the site asks for
        QTest::addColumn<QString>("registered"); // what the page receives
        QTest::addColumn<QString>("signedIn");
        QTest::newRow("verifying key, required")
            << true << "required" << "created verified" << "signed in as ada verified";
        QTest::newRow("verifying key, discouraged")
            << true << "discouraged" << "created present" << "signed in as ada present";
        QTest::newRow("plain key, preferred")
            << false << "preferred" << "created present" << "signed in as ada present";
        QTest::newRow("plain key, required") << false << "required" << "error NotAllowedError" << "";
    }

    void registerAndSignIn()
    {
        QFETCH(bool, keyVerifies);
        QFETCH(QString, verification);
        QFETCH(QString, registered);
        QFETCH(QString, signedIn);
        const QUrl address = relyingPartyAddress(*_server);
        testing::ScreenWindow s(address);
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("Passkeys"), 15'000);
        VirtualKey key(s.page(), keyVerifies);
        if (QTest::currentTestFailed()) {
            return;
        }

        s.page()->runJavaScript(QStringLiteral("register('ada', '%1')").arg(verification));
        if (registered.startsWith(u"error")) {
            // Our question says why, in the page's window, and the page hears no only once it is closed.
            platform::WindowDialog *failure = shownStep(&s.window, QStringLiteral("webAuthFailure"));
            QVERIFY(failure);
            QVERIFY2(failure->findChild<QLabel *>(QStringLiteral("webAuthMessage"))
                         ->text()
                         .startsWith(u"localhost:" + QString::number(address.port())),
                     qPrintable(failure->findChild<QLabel *>(QStringLiteral("webAuthMessage"))->text()));
            QVERIFY(failure->findChild<QLabel *>(QStringLiteral("webAuthFailureReason"))
                        ->text()
                        .contains(u"cannot check that it is you"));
            QCOMPARE(testing::pageValue(s.page(), QStringLiteral("window.outcome")), QStringLiteral("pending"));
            clickButton(failure, QStringLiteral("webAuthCancel"));
            QCOMPARE(outcomeOf(s.page()), registered);
            QCOMPARE(key.userNames(), QStringList());
            return;
        }
        QCOMPARE(outcomeOf(s.page()), registered + u" for http://localhost:" + QString::number(address.port()));
        QCOMPARE(key.userNames(), QStringList{QStringLiteral("handle-ada")});

        s.page()->runJavaScript(QStringLiteral("signIn('%1')").arg(verification));
        // One account: some engines still ask which.
        QTest::qWait(300);
        if (platform::WindowDialog *chooser =
                anyStepShown(&s.window) ? shownStep(&s.window, QStringLiteral("webAuthAccounts")) : nullptr) {
            clickButton(chooser, QStringLiteral("webAuthContinue"));
        }
        QCOMPARE(outcomeOf(s.page()), signedIn);
        QVERIFY(!anyStepShown(&s.window));
    }

    // Two people's passkeys on one key, a sign-in that names no account: our chooser lists both
    // and the page gets the account the user chose with a real click; Cancel, the window's close
    // and the page's own change of mind each end the request, and the page hears no.
    void chooseBetweenTwoAccounts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the second account") << "grace" << "signed in as handle-grace present";
        QTest::newRow("the first account") << "ada" << "signed in as handle-ada present";
        QTest::newRow("cancel") << "cancel" << "error NotAllowedError";
        QTest::newRow("window closed") << "close window" << "error NotAllowedError";
        QTest::newRow("page aborts") << "page aborts" << "error AbortError";
    }

    void chooseBetweenTwoAccounts()
    {
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        const QUrl address = relyingPartyAddress(*_server);
        testing::ScreenWindow s(address);
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("Passkeys"), 15'000);
        VirtualKey key(s.page(), /*verifiesTheUser=*/false);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (const QString &name : {QStringLiteral("ada"), QStringLiteral("grace")}) {
            s.page()->runJavaScript(QStringLiteral("register('%1', 'discouraged')").arg(name));
            QVERIFY(outcomeOf(s.page()).startsWith(u"created"));
        }

        s.page()->runJavaScript(QStringLiteral("signIn('discouraged')"));
        platform::WindowDialog *chooser = shownStep(&s.window, QStringLiteral("webAuthAccounts"));
        QVERIFY(chooser);
        QCOMPARE(chooser->window(), &s.window); // over the page, in its window
        QVERIFY2(chooser->findChild<QLabel *>(QStringLiteral("webAuthMessage"))
                     ->text()
                     .startsWith(u"localhost:" + QString::number(address.port()) + u" asks you to sign in"),
                 qPrintable(chooser->findChild<QLabel *>(QStringLiteral("webAuthMessage"))->text()));
        auto *list = chooser->findChild<QListWidget *>(QStringLiteral("webAuthAccountList"));
        QStringList listed;
        for (int row = 0; row < list->count(); ++row) {
            listed.append(list->item(row)->text());
        }
        listed.sort();
        QCOMPARE(listed, (QStringList{QStringLiteral("ada"), QStringLiteral("grace")}));
        QVERIFY(!list->accessibleName().isEmpty());
        // The keyboard is ours while the question is up.
        QVERIFY(chooser->isAncestorOf(QApplication::focusWidget()));

        if (answer == u"ada" || answer == u"grace") {
            const QListWidgetItem *item = list->findItems(answer, Qt::MatchExactly).value(0);
            QVERIFY(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            QCOMPARE(list->currentItem(), item);
            clickButton(chooser, QStringLiteral("webAuthContinue"));
        } else if (answer == u"cancel") {
            clickButton(chooser, QStringLiteral("webAuthCancel"));
        } else if (answer == u"close window") {
            s.window.close();
            QVERIFY(!s.window.isVisible());
        } else {
            s.page()->runJavaScript(QStringLiteral("abortSignIn()"));
        }
        QCOMPARE(outcomeOf(s.page()), outcome);
        QTRY_VERIFY(!anyStepShown(&s.window));
    }

    // The page goes (a reload) while our question is up: the engine deletes its request, and the
    // question goes with it, nothing answered and nothing left over the new page.
    void pageGoesWhileAsked()
    {
        testing::ScreenWindow s(relyingPartyAddress(*_server));
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("Passkeys"), 15'000);
        VirtualKey key(s.page(), false);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (const QString &name : {QStringLiteral("ada"), QStringLiteral("grace")}) {
            s.page()->runJavaScript(QStringLiteral("register('%1', 'discouraged')").arg(name));
            QVERIFY(outcomeOf(s.page()).startsWith(u"created"));
        }
        s.page()->runJavaScript(QStringLiteral("signIn('discouraged')"));
        QPointer<platform::WindowDialog> chooser = shownStep(&s.window, QStringLiteral("webAuthAccounts"));
        QVERIFY(chooser);
        s.page()->triggerAction(QWebEnginePage::Reload);
        QTRY_VERIFY_WITH_TIMEOUT(!anyStepShown(&s.window), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(testing::pageValue(s.page(), QStringLiteral("window.outcome")),
                                  QStringLiteral("idle"), 10'000);
        QTest::qWait(300); // a fixed pause: nothing may come back meanwhile
        QVERIFY(!anyStepShown(&s.window));
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
    bool _engineCrashes = false;
};

namespace {

/// The engine listens for DevTools on a loopback port of the test's own; "localhost" stays
/// reachable (it is the relying party's host) while every other name still resolves to nothing.
void prepareEngine()
{
    devToolsPort = testing::listenForDevTools();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--host-resolver-rules=\"MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost\"");
}

/// In the probe's process (see PasskeysTest::initTestCase): one registration with a virtual key
/// in a plain web view; 0 when the page's request settled. Elsewhere -1, and nothing is done.
int probeOnly(int argc, char *argv[])
{
    prepareEngine();
    if (!qEnvironmentVariableIsSet(kProbeVariable)) {
        return -1;
    }
    QApplication app(argc, argv);
    testing::FixtureServer server;
    server.addPage(QStringLiteral("/rp.html"), kRelyingParty);
    QWebEngineView view;
    view.resize(400, 300);
    view.show();
    view.load(relyingPartyAddress(server));
    if (!QTest::qWaitFor([&] { return view.page()->title() == u"Passkeys"; }, 15'000)) {
        return 1;
    }
    VirtualKey key(view.page(), /*verifiesTheUser=*/false);
    // What follows is the engine's: the parent tells a crash of the request from one before it.
    std::fputs("requested\n", stdout);
    std::fflush(stdout);
    view.page()->runJavaScript(QStringLiteral("register('probe', 'discouraged')"));
    return outcomeOf(view.page()).startsWith(u"created") ? 0 : 1;
}

} // namespace

SITESHELL_TEST_MAIN_AFTER(PasskeysTest, if (const int probed = probeOnly(argc, argv); probed >= 0) return probed)

#include "passkeys_test.moc"
