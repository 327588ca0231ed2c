// The chrome's own cost per page: SetUrl events to alternating addresses, each followed by the
// redraw of header, bottom bar and drawer under the example configuration. The web view is a
// stand-in that "loads" at once, so that the engine's work is not counted.
// Run: chrome_redraw_bench (under xvfb-run); it prints the average per event.

#include "platform/plugins/active_implementation.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QElapsedTimer>
#include <QFile>

using namespace siteshell;

namespace {

/// Reports a load start and stop for every address it is given, as a very fast engine would.
class InstantWebView final : public QWidget, public platform::WebViewController {
public:
    InstantWebView(std::optional<QUrl> initialUrl, platform::WebViewCallbacks callbacks, QWidget *parent)
        : QWidget(parent), _callbacks(std::move(callbacks))
    {
        if (_callbacks.onWebViewCreated) {
            _callbacks.onWebViewCreated(this);
        }
        if (initialUrl) {
            report(*initialUrl);
        }
    }

    QCoro::Task<> loadUrl(QUrl url) override
    {
        report(url);
        co_return;
    }
    QCoro::Task<> reload() override { co_return; }
    QCoro::Task<> goBack() override { co_return; }
    QCoro::Task<> goForward() override { co_return; }
    QCoro::Task<bool> canGoBack() override { co_return _loads > 1; }
    QCoro::Task<bool> canGoForward() override { co_return false; }
    QCoro::Task<std::optional<QString>> getTitle() override { co_return QStringLiteral("Page %1").arg(_loads); }
    void dispose() override {}

private:
    void report(const QUrl &url)
    {
        ++_loads;
        if (_callbacks.onLoadStart) {
            _callbacks.onLoadStart(this, platform::WebUri(url));
        }
        if (_callbacks.onLoadStop) {
            _callbacks.onLoadStop(this, platform::WebUri(url));
        }
    }

    platform::WebViewCallbacks _callbacks;
    int _loads = 0;
};

class InstantWebViewPlatform final : public platform::WebViewPlatform {
public:
    QWidget *createWebView(std::optional<QUrl> initialUrl, platform::WebViewCallbacks callbacks,
                           QWidget *parent) override
    {
        return new InstantWebView(std::move(initialUrl), std::move(callbacks), parent);
    }
};

} // namespace

class ChromeRedrawBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setUrlAndRedraw()
    {
        platform::ActiveImplementation<platform::WebViewPlatform>::install(std::make_shared<InstantWebViewPlatform>());
        testing::FixtureServer site; // answers the icons' requests (with "not found") on loopback
        QFile example(QStringLiteral(SITESHELL_EXAMPLE_CONFIG));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray document = example.readAll().replace(
            "https://shop.example.com", site.url(QString()).toString(QUrl::StripTrailingSlash).toUtf8());
        testing::ScreenWindow s(document);
        QTRY_VERIFY(s.screen->isLoaded());
        QTest::qWait(500); // icons settled

        const QList<QUrl> addresses{site.url(QStringLiteral("/a")), site.url(QStringLiteral("/b"))};
        constexpr int kEvents = 1000;
        QElapsedTimer clock;
        qint64 total = 0;
        QBENCHMARK_ONCE
        {
            clock.start();
            for (int i = 0; i < kEvents; ++i) {
                const QUrl &address = addresses[i % 2];
                s.bloc->add(SetUrl{address});
                while (s.screen->currentUrl() != address.toString()) {
                    QCoreApplication::processEvents();
                }
                QCoreApplication::processEvents(); // the redraws that follow
                // What the event loop does between turns (processEvents leaves deferred deletions).
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            total = clock.nsecsElapsed();
        }
        QVERIFY(s.screen->pageHistory().entries().size() > 1);
        qInfo("%d SetUrl events with redraw: %.3f ms each on average", kEvents, double(total) / kEvents / 1e6);
    }
};

SITESHELL_TEST_MAIN(ChromeRedrawBench)
#include "chrome_redraw_bench.moc"
