// Camera, microphone and location requests of a real page, decided by the configuration.

#include "platform/permissions/runtime_permissions.h"
#include "platform/ui/question_bar.h"
#include "platform/web_view/qt_web_view.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QSignalSpy>

using namespace siteshell;
using testing::ScreenWindow;

namespace {

const QByteArray kPage =
    "<html><head><title>ready</title><script>"
    "function media(){navigator.mediaDevices.getUserMedia({video:true})"
    ".then(function(){document.title='media:granted'},function(e){document.title='media:'+e.name})}"
    "function geo(){navigator.geolocation.getCurrentPosition(function(){document.title='geo:granted'},"
    "function(e){document.title='geo:'+e.code})}"
    "</script></head><body>permissions</body></html>";

QByteArray configuration(const QUrl &start, const QByteArray &permissions)
{
    return "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"" +
           start.toString().toUtf8() + "\"}]}, \"permissions\": " + permissions + "}";
}

/// The operating system's edge: grants every runtime permission, whatever the test machine runs.
class GrantingRuntime final : public platform::RuntimePermissions {
public:
    QCoro::Task<platform::PermissionStatus> request(platform::RuntimePermission) override
    {
        co_return platform::PermissionStatus::granted;
    }
};

} // namespace

class WebPermissionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/p.html"), kPage);
        platform::RuntimePermissions::install(std::make_shared<GrantingRuntime>());
    }

    // Under Xvfb the machine has no camera, so the engine refuses getUserMedia before it asks
    // anyone; the request is raised through the page's own signal instead.
    void mediaRequestsFollowTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<int>("feature");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("camera allowed") << QByteArray("{\"camera\": true}") << int(QWebEnginePage::MediaVideoCapture)
                                        << true << QByteArray("isAllowed(AppPermission.camera): true");
        QTest::newRow("camera not allowed")
            << QByteArray("{\"microphone\": true}") << int(QWebEnginePage::MediaVideoCapture) << false
            << QByteArray("isAllowed(AppPermission.camera): false");
        QTest::newRow("both allowed, both asked")
            << QByteArray("{\"camera\": true, \"microphone\": true}") << int(QWebEnginePage::MediaAudioVideoCapture)
            << true << QByteArray("resources: [PermissionResourceType.cameraAndMicrophone]");
        QTest::newRow("screen capture never")
            << QByteArray("{\"camera\": true, \"microphone\": true}") << int(QWebEnginePage::DesktopVideoCapture)
            << false << QByteArray("siteshell.web: screen capture refused: ");
        QTest::newRow("notifications: another kind") << QByteArray("{}") << int(QWebEnginePage::Notifications) << true
                                                     << QByteArray("resources: [PermissionResourceType.other]");
    }

    void mediaRequestsFollowTheConfiguration()
    {
        QFETCH(QByteArray, permissions);
        QFETCH(int, feature);
        QFETCH(bool, granted);
        QFETCH(QByteArray, line);
        ScreenWindow s(configuration(_server->url(QStringLiteral("/p.html")), permissions));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty() || permissions == "{}");
        auto *view = s.screen->findChild<platform::QtWebView *>();
        QSignalSpy answers(view, &platform::QtWebView::permissionAnswered);
        testing::CapturedOutput output(stdout);
        testing::CapturedLog log;
        const QUrl origin = _server->url(QStringLiteral("/"));
        Q_EMIT s.page()->featurePermissionRequested(origin, QWebEnginePage::Feature(feature));
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(answers.first().at(0).toUrl(), origin);
        QCOMPARE(answers.first().at(2).toBool(), granted);
        const QByteArray lines = output.text() + log.text(); // the console's lines, then the diagnostics
        QVERIFY2(lines.contains(line), lines.constData());
    }

    void locationFollowsTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("allowed") << QByteArray("{\"foregroundLocation\": true}") << true;
        QTest::newRow("not allowed") << QByteArray("{\"camera\": true}") << false;
    }

    void locationFollowsTheConfiguration()
    {
        QFETCH(QByteArray, permissions);
        QFETCH(bool, allowed);
        ScreenWindow s(configuration(_server->url(QStringLiteral("/p.html")), permissions));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty());
        testing::CapturedOutput output(stdout);
        s.page()->runJavaScript(QStringLiteral("geo()"));
        QTRY_VERIFY_WITH_TIMEOUT(s.page()->title().startsWith(u"geo:"), 15000);
        // 1 is PERMISSION_DENIED; granted, the position may still be unavailable on a test machine.
        const QString title = s.page()->title();
        QCOMPARE(title == u"geo:1", !allowed);
        QVERIFY(output.text().contains("geolocation request allowed: "));
    }

    // The configuration's grants are for the site's own hosts; another host (localhost is not
    // 127.0.0.1) is asked about, and the answer is remembered for it.
    void anotherHostIsAskedAndItsAnswerRemembered()
    {
        ScreenWindow s(
            configuration(_server->url(QStringLiteral("/p.html")), "{\"camera\": true, \"foregroundLocation\": true}"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty());
        auto *view = s.screen->findChild<platform::QtWebView *>();
        QSignalSpy answers(view, &platform::QtWebView::permissionAnswered);
        testing::CapturedOutput output(stdout);
        QUrl other = _server->url(QStringLiteral("/"));
        other.setHost(QStringLiteral("localhost"));
        const auto question = [&] { return s.window.findChild<platform::QuestionBar *>(); };

        Q_EMIT s.page()->featurePermissionRequested(other, QWebEnginePage::MediaVideoCapture);
        QTRY_VERIFY(question() != nullptr);
        QCOMPARE(question()->text(), other.adjusted(QUrl::RemovePath).toString() + u" wants to use your camera");
        QCOMPARE(answers.count(), 0); // waits for the user
        s.clickWidget(QStringLiteral("permissionBlock"));
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(answers.last().at(2).toBool(), false); // blocked, though the configuration allows the camera

        Q_EMIT s.page()->featurePermissionRequested(other, QWebEnginePage::MediaVideoCapture);
        QTRY_COMPARE(answers.count(), 2);
        QCOMPARE(answers.last().at(2).toBool(), false);
        QVERIFY(question() == nullptr); // remembered: not asked again

        Q_EMIT s.page()->featurePermissionRequested(other, QWebEnginePage::Geolocation);
        QTRY_VERIFY(question() != nullptr);
        QCOMPARE(question()->text(), other.adjusted(QUrl::RemovePath).toString() + u" wants to know your location");
        s.clickWidget(QStringLiteral("permissionAllow"));
        QTRY_COMPARE(answers.count(), 3);
        QCOMPARE(answers.last().at(2).toBool(), true);
        // The broker's lines are for the site's own pages only.
        QVERIFY2(!output.text().contains("allowed: "), output.text().constData());

        // The site's own host still follows the configuration without a question.
        Q_EMIT s.page()->featurePermissionRequested(_server->url(QStringLiteral("/")),
                                                    QWebEnginePage::MediaVideoCapture);
        QTRY_COMPARE(answers.count(), 4);
        QCOMPARE(answers.last().at(2).toBool(), true);
        QVERIFY(question() == nullptr);
    }

    // A page that asks again and again gets one question for each origin and feature, and each
    // request its answer. Another port of the site's host is another origin.
    void repeatedRequestsShareOneQuestion()
    {
        ScreenWindow s(configuration(_server->url(QStringLiteral("/p.html")), "{\"camera\": true}"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty());
        auto *view = s.screen->findChild<platform::QtWebView *>();
        QSignalSpy answers(view, &platform::QtWebView::permissionAnswered);
        QUrl byName = _server->url(QStringLiteral("/"));
        byName.setHost(QStringLiteral("localhost"));
        QUrl otherPort = _server->url(QStringLiteral("/"));
        otherPort.setPort(otherPort.port() + 1);
        for (int i = 0; i < 100; ++i) {
            Q_EMIT s.page()->featurePermissionRequested(byName, QWebEnginePage::MediaVideoCapture);
            Q_EMIT s.page()->featurePermissionRequested(byName, QWebEnginePage::Notifications);
            Q_EMIT s.page()->featurePermissionRequested(otherPort, QWebEnginePage::MediaVideoCapture);
        }
        const auto openQuestions = [&] { return testing::openQuestions(s.window); };
        QTRY_COMPARE(openQuestions().size(), 3);
        QTest::qWait(200); // a fixed pause: no further question must appear meanwhile
        QCOMPARE(openQuestions().size(), 3);
        QCOMPARE(answers.count(), 0);
        QVERIFY(openQuestions().at(2)->text().startsWith(otherPort.adjusted(QUrl::RemovePath).toString() + u" wants"));
        while (!openQuestions().isEmpty()) {
            const qsizetype open = openQuestions().size();
            s.clickWidget(QStringLiteral("permissionBlock"));
            QTRY_VERIFY(openQuestions().size() < open); // that question is answered
        }
        QTRY_COMPARE(answers.count(), 300);
        for (const QList<QVariant> &answer : std::as_const(answers)) {
            QVERIFY(!answer.at(2).toBool());
        }
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN(WebPermissionsTest)
#include "web_permissions_test.moc"
