// The permission requests of real pages: decided by the configuration for the site's own origins,
// by the user's remembered answer for other origins.

#include "platform/permissions/runtime_permissions.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/ui/question_bar.h"
#include "platform/web_view/qt_web_view.h"
#include "platform/web_view/web_profile.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QSignalSpy>
#include <QWebEngineFrame>
#include <QWebEngineProfile>

#include <stdexcept>

using namespace siteshell;
using testing::ScreenWindow;

namespace {

// Each request writes its outcome into the title: "media:granted", "media:refused" (Chromium 122
// refuses with NotAllowedError, 134 of Qt WebEngine 6.10 with AbortError), or another error's name.
// A request that needs the user's press waits in `next` for the next click on the page.
const QByteArray kPage =
    "<html><head><title>ready</title><script>"
    "var next=null;document.addEventListener('click',function(){if(next){var f=next;next=null;f();}});"
    "function outcome(kind,promise){promise.then(function(){document.title=kind+':granted'},"
    "function(e){document.title=kind+':'+(/^(NotAllowed|Abort)Error$/.test(e.name)?'refused':e.name)})}"
    "function media(c){outcome('media',navigator.mediaDevices.getUserMedia(c))}"
    "function display(){outcome('display',navigator.mediaDevices.getDisplayMedia({video:true}))}"
    "function notify(){Notification.requestPermission().then(function(p){document.title='notify:'+p})}"
    "function clip(){outcome('clip',navigator.clipboard.readText())}"
    "function fonts(){outcome('fonts',window.queryLocalFonts())}"
    "function geo(){navigator.geolocation.getCurrentPosition(function(){document.title='geo:granted'},"
    "function(e){document.title='geo:'+e.code})}"
    "</script></head><body style='height:100%'>permissions</body></html>";

QByteArray configuration(const QUrl &start, const QByteArray &permissions)
{
    return "{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": \"" +
           start.toString().toUtf8() + "\"}]}, \"permissions\": " + permissions + "}";
}

/// The operating system's edge: answers every runtime permission alike, whatever the test machine runs.
class FixedRuntime final : public platform::RuntimePermissions {
public:
    explicit FixedRuntime(platform::PermissionStatus answer) : _answer(answer) {}
    QCoro::Task<platform::PermissionStatus> request(platform::RuntimePermission) override { co_return _answer; }

private:
    platform::PermissionStatus _answer;
};

/// The operating system's permission service failing at every request.
class FailingRuntime final : public platform::RuntimePermissions {
public:
    QCoro::Task<platform::PermissionStatus> request(platform::RuntimePermission) override
    {
        throw std::runtime_error("the permission service is gone");
        co_return platform::PermissionStatus::denied;
    }
};

void runtimeAnswers(platform::PermissionStatus answer)
{
    platform::RuntimePermissions::install(std::make_shared<FixedRuntime>(answer));
}

/// Shows the page of `url` (of another origin) in the screen's view, once its scripts are there.
void openInTheView(const ScreenWindow &s, const QUrl &url)
{
    s.page()->load(url);
    QTRY_COMPARE(s.evaluate(QStringLiteral("location.host + ' ' + typeof media")), url.authority() + u" function");
}

/// Runs `script` in the page when the user clicks it: the engine lets a page read the clipboard,
/// list the fonts or record the screen only in answer to the user, and only while it has the focus.
void runOnThePress(const ScreenWindow &s, const QString &script)
{
    s.page()->runJavaScript(u"window.pressed=false;next=function(){pressed=true;" + script + u'}');
    QVERIFY(
        s.clickElementUntil(QStringLiteral("body"), [&] { return s.evaluate(QStringLiteral("pressed")) == u"true"; }));
}

/// The title of a frame's document, or nothing when the frame did not answer within a second.
QString titleOf(QWebEngineFrame &frame)
{
    auto title = std::make_shared<std::optional<QString>>();
    frame.runJavaScript(QStringLiteral("document.title"),
                        [title](const QVariant &value) { *title = value.toString(); });
    if (!QTest::qWaitFor([&title] { return title->has_value(); }, 1000)) {
        return QString();
    }
    return title->value_or(QString());
}

QString originText(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
}

} // namespace

class WebPermissionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/p.html"), kPage);
        // The same page on another port: another origin.
        _otherOrigin = std::make_unique<testing::FixtureServer>();
        _otherOrigin->addPage(QStringLiteral("/p.html"), kPage);
        runtimeAnswers(platform::PermissionStatus::granted);
    }

    // Real requests of a real page of the site; the engine's camera and microphone are its fake
    // devices (the test machine has none).
    void requestsOfTheSiteFollowTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("afterAPress");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("camera allowed") << QByteArray("{\"camera\": true}") << "media({video:true})" << false
                                        << "media:granted" << QByteArray("isAllowed(AppPermission.camera): true");
        QTest::newRow("camera not allowed") << QByteArray("{\"microphone\": true}") << "media({video:true})" << false
                                            << "media:refused" << QByteArray("isAllowed(AppPermission.camera): false");
        QTest::newRow("both allowed, both asked")
            << QByteArray("{\"camera\": true, \"microphone\": true}") << "media({video:true,audio:true})" << false
            << "media:granted" << QByteArray("resources: [PermissionResourceType.cameraAndMicrophone]");
        // The screen is never granted by the configuration: the user chooses it in our chooser
        // (screen_share_test).
        QTest::newRow("notifications: another kind") << QByteArray("{}") << "notify()" << false << "notify:granted"
                                                     << QByteArray("resources: [PermissionResourceType.other]");
        QTest::newRow("clipboard: another kind") << QByteArray("{}") << "clip()" << true << "clip:granted"
                                                 << QByteArray("resources: [PermissionResourceType.other]");
        QTest::newRow("local fonts: another kind") << QByteArray("{}") << "fonts()" << true << "fonts:granted"
                                                   << QByteArray("resources: [PermissionResourceType.other]");
    }

    void requestsOfTheSiteFollowTheConfiguration()
    {
        QFETCH(QByteArray, permissions);
        QFETCH(QString, script);
        QFETCH(bool, afterAPress);
        QFETCH(QString, title);
        QFETCH(QByteArray, line);
        ScreenWindow s(configuration(_server->url(QStringLiteral("/p.html")), permissions));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty() || permissions == "{}");
        auto *view = s.screen->findChild<platform::QtWebView *>();
        QSignalSpy answers(view, &platform::QtWebView::permissionAnswered);
        testing::CapturedOutput output(stdout);
        testing::CapturedLog log;
        if (afterAPress) {
            runOnThePress(s, script);
        } else {
            s.page()->runJavaScript(script);
        }
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), title, 15000);
        // The screen may be refused before the broker hears of it; every answer it gave matches.
        QVERIFY(!answers.isEmpty() || script == u"display()");
        for (const QList<QVariant> &answer : std::as_const(answers)) {
            QCOMPARE(answer.at(0).toUrl(), _server->url(QStringLiteral("/")));
            QCOMPARE(answer.at(2).toBool(), title.endsWith(u":granted"));
        }
        const QByteArray lines = output.text() + log.text(); // the console's lines, then the diagnostics
        QVERIFY2(lines.contains(line), lines.constData());
    }

    // A decision that fails allows nothing, and the page is not left waiting for an answer.
    void aFailedDecisionRefuses()
    {
        platform::RuntimePermissions::install(std::make_shared<FailingRuntime>());
        ScreenWindow s(configuration(_server->url(QStringLiteral("/p.html")), "{\"camera\": true}"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty());
        s.page()->runJavaScript(QStringLiteral("media({video:true})"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("media:refused"));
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

    // The configuration's grants are for the site's own origins; a page of another origin is
    // asked about, and the answer is kept in the program's preferences. The engine keeps nothing
    // for the next run (a new profile over the same folder): the site's own origin is decided anew.
    void anotherOriginIsAskedAndItsAnswerHoldsInTheNextRun()
    {
        const QUrl site = _server->url(QStringLiteral("/p.html"));
        const QUrl other = _otherOrigin->url(QStringLiteral("/p.html"));
        const QByteArray document = configuration(site, "{\"camera\": true, \"foregroundLocation\": true}");
        {
            ScreenWindow s(document);
            QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
            QTRY_VERIFY(!s.screen->allowedPermissions().isEmpty());
            s.page()->runJavaScript(QStringLiteral("geo()"));
            QTRY_VERIFY_WITH_TIMEOUT(s.page()->title().startsWith(u"geo:"), 15000);
            QVERIFY(s.page()->title() != u"geo:1"); // allowed by the configuration and the system
            openInTheView(s, other);
            testing::CapturedOutput output(stdout);
            const auto question = [&] { return s.window.findChild<platform::QuestionBar *>(); };

            s.page()->runJavaScript(QStringLiteral("media({video:true})"));
            QTRY_VERIFY(question() != nullptr);
            QCOMPARE(question()->text(), originText(other) + u" wants to use your camera");
            QCOMPARE(s.page()->title(), QStringLiteral("ready")); // waits for the user
            s.clickWidget(QStringLiteral("permissionBlock"));
            // Blocked, though the configuration allows the camera on the site's own pages.
            QTRY_COMPARE(s.page()->title(), QStringLiteral("media:refused"));

            s.page()->runJavaScript(QStringLiteral("document.title='again';media({video:true})"));
            QTRY_COMPARE(s.page()->title(), QStringLiteral("media:refused"));
            QVERIFY(question() == nullptr); // remembered: not asked again

            runOnThePress(s, QStringLiteral("clip()"));
            QTRY_VERIFY(question() != nullptr);
            QCOMPARE(question()->text(), originText(other) + u" wants to see text and images you copy");
            s.clickWidget(QStringLiteral("permissionAllow"));
            QTRY_COMPARE(s.page()->title(), QStringLiteral("clip:granted"));
            // The broker's lines are for the site's own pages only.
            QVERIFY2(!output.text().contains("allowed: "), output.text().constData());
        }

        // The next run: a new profile, the preferences read from disk, and a system that now refuses.
        platform::releaseWebEngine();
        platform::registerIniPreferenceStore();
        runtimeAnswers(platform::PermissionStatus::denied);
        ScreenWindow s(document);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        QVERIFY(platform::persistentProfile()->listAllPermissions().isEmpty());
        s.page()->runJavaScript(QStringLiteral("geo()"));
        QTRY_VERIFY_WITH_TIMEOUT(s.page()->title().startsWith(u"geo:"), 15000);
        QCOMPARE(s.page()->title(), QStringLiteral("geo:1")); // the site's own: asked anew, the system's no
        openInTheView(s, other);
        s.page()->runJavaScript(QStringLiteral("media({video:true})"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("media:refused")); // blocked in the last run
        runOnThePress(s, QStringLiteral("clip()"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("clip:granted")); // allowed in the last run; no device
        QVERIFY(testing::openQuestions(s.window).isEmpty());
    }

    // A frame of another origin inside a page of the site gets none of the site's grants: the
    // question names the frame's origin, not the page's.
    void aFrameOfAnotherOriginGetsNoneOfTheSitesGrants()
    {
        _server->addPage(QStringLiteral("/framed.html"),
                         "<html><head><title>framed</title></head><body><iframe name='other' src='" +
                             _otherOrigin->url(QStringLiteral("/p.html")).toEncoded() + "'></iframe></body></html>");
        ScreenWindow s(configuration(_server->url(QStringLiteral("/framed.html")), "{\"camera\": true}"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("framed"));
        auto *view = s.screen->findChild<platform::QtWebView *>();
        QSignalSpy answers(view, &platform::QtWebView::permissionAnswered);
        std::optional<QWebEngineFrame> frame;
        QTRY_VERIFY((frame = s.page()->findFrameByName(QStringLiteral("other"))) &&
                    frame->url().port() == _otherOrigin->url({}).port() && titleOf(*frame) == u"ready");
        frame->runJavaScript(QStringLiteral("media({video:true})"));
        QTRY_COMPARE(testing::openQuestions(s.window).size(), 1);
        QCOMPARE(testing::openQuestions(s.window).first()->text(),
                 originText(_otherOrigin->url({})) + u" wants to use your camera");
        QCOMPARE(answers.count(), 0); // waits for the user, though the site may use the camera
        s.clickWidget(QStringLiteral("permissionBlock"));
        QTRY_COMPARE(titleOf(*frame), QStringLiteral("media:refused"));
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.first().at(2).toBool(), false);
    }

    // A page that asks again and again gets one question for each feature, and each request its answer.
    void repeatedRequestsShareOneQuestion()
    {
        const QUrl site = _server->url(QStringLiteral("/p.html"));
        ScreenWindow s(configuration(site, "{\"camera\": true}"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("ready"));
        openInTheView(s, _otherOrigin->url(QStringLiteral("/p.html")));
        s.page()->runJavaScript(
            QStringLiteral("window.answered=0;for(var i=0;i<100;++i){"
                           "navigator.mediaDevices.getUserMedia({video:true}).then(null,function(){++answered});"
                           "Notification.requestPermission().then(function(){++answered})}"));
        const auto openQuestions = [&] { return testing::openQuestions(s.window); };
        QTRY_COMPARE(openQuestions().size(), 2);
        QTest::qWait(200); // a fixed pause: no further question must appear meanwhile
        QCOMPARE(openQuestions().size(), 2);
        QCOMPARE(s.evaluate(QStringLiteral("answered")), QStringLiteral("0"));
        while (!openQuestions().isEmpty()) {
            const qsizetype open = openQuestions().size();
            s.clickWidget(QStringLiteral("permissionBlock"));
            QTRY_VERIFY(openQuestions().size() < open); // that question is answered
        }
        QTRY_COMPARE(s.evaluate(QStringLiteral("answered")), QStringLiteral("200"));
        QCOMPARE(s.evaluate(QStringLiteral("Notification.permission")), QStringLiteral("denied"));
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
    std::unique_ptr<testing::FixtureServer> _otherOrigin;
};

// The engine's fake camera and microphone stand in for the devices that the test machine lacks.
SITESHELL_TEST_MAIN_AFTER(WebPermissionsTest,
                          qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
                                                                           " --use-fake-device-for-media-stream")))
#include "web_permissions_test.moc"
