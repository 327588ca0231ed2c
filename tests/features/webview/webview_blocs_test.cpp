/*
 * Runs the two blocs without a window and checks when they publish states and what they report to
 * analytics. A fixture feeds a configuration document to a real repository and puts a recording
 * client behind the real analytics repository, so events travel through the production classes up
 * to that edge. Results that arrive in a later turn of the event loop are waited for, while those
 * due inside add() are compared straight away. Spies and output captures have to be in place
 * before the loop runs, or they miss what they are meant to see.
 */
#include "build_settings.h"
#include "features/analytics/data/analytics_repository.h"
#include "features/config/data/config_repository.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/async/later_turn.h"
#include "support/await.h"
#include "support/captured_output.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace siteshell;

namespace {

/// The product-analytics service's edge: records what would be sent. While `held` is set,
/// captures wait until it is cleared.
class RecordingClient final : public QObject, public platform::PosthogClient {
    Q_OBJECT
public:
    QList<QVariantMap> captured;
    bool held = false;

    // The wait happens before the append, so a held call leaves no trace in `captured` until
    // release().
    QCoro::Task<> capture(QString, QVariantMap properties) override
    {
        // A loop, because `held` may have been set again by the time the coroutine resumes.
        while (held) {
            co_await qCoro(this, &RecordingClient::released);
        }
        captured.append(std::move(properties));
    }

    void release()
    {
        // Cleared before the signal: a waiting capture that resumes and still finds `held` set
        // would go back to waiting.
        held = false;
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();
};

// The client must stay declared above the bloc. Members are built in declaration order, and the
// bloc's analytics repository is given the client.
struct Fixture {
    explicit Fixture(QByteArray document = "{}")
        : client(std::make_shared<RecordingClient>()),
          bloc(std::make_shared<ConfigRepository>(std::move(document)), std::make_shared<AnalyticsRepository>(client))
    {}
    std::shared_ptr<RecordingClient> client;
    WebviewBloc bloc;
};

QVariantMap urlProperty(const QString &url)
{
    return {{QStringLiteral("url"), url}};
}

} // namespace

class WebviewBlocsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startAddressArrivesInALaterTurn()
    {
        Fixture f("{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": "
                  "\"http://127.0.0.1/start\"}]}}");
        // No event loop has run since construction, so the address cannot have been published yet;
        // the spy attached next still sees the first change.
        QVERIFY(!f.bloc.state().url);
        QSignalSpy states(&f.bloc, &platform::StateHolderBase::stateChanged);
        QVERIFY(states.wait());
        QCOMPARE(f.bloc.state().url, QUrl(QStringLiteral("http://127.0.0.1/start")));
        QTRY_COMPARE(f.client->captured, QList<QVariantMap>{urlProperty("http://127.0.0.1/start")});
    }

    void builtInHomeWithoutDefaultEntry()
    {
        // The default document "{}" has no bottom bar, which leaves the built-in home address.
        Fixture f;
        QTRY_VERIFY(f.bloc.state().url.has_value());
        QCOMPARE(f.bloc.state().url->toString(), QString::fromUtf8(build_settings::kHomeUrl));
    }

    void unparsableStartLinkIsReportedAndSetsNothing()
    {
        // Starts before the fixture, so that the error from the bloc's own start-up lands in the
        // capture.
        testing::CapturedOutput errors(stderr);
        // The space in the host makes the link unparsable. The failure shows up as a printed
        // error, with neither a state nor an analytics record.
        Fixture f("{\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, \"link\": "
                  "\"http://exa mple.com/\"}]}}");
        QTRY_VERIFY(errors.peek().contains("Unhandled asynchronous error: Invalid URI"));
        QVERIFY(!f.bloc.state().url);
        QVERIFY(f.client->captured.isEmpty());
    }

    void everyEventIsReportedOnceAndOnlySetUrlChangesTheState()
    {
        Fixture f;
        QTRY_VERIFY(f.bloc.state().url.has_value());
        // The start address is reported as well. Waiting for that record keeps it out of the
        // counts below and makes mid(1) the right slice.
        QTRY_COMPARE(f.client->captured.size(), 1);
        QSignalSpy states(&f.bloc, &platform::StateHolderBase::stateChanged);

        const QUrl page(QStringLiteral("http://127.0.0.1/page"));
        f.bloc.add(SetUrl{page});
        f.bloc.add(SetUrl{page}); // the same address again: a new state all the same
        f.bloc.add(OnLoadStarted{platform::WebUri(page)});
        // A stop without an address is still reported, with the text "null" as its url.
        f.bloc.add(OnLoadStopped{std::nullopt});
        // Compared without waiting: SetUrl publishes inside add(), and the two load events publish
        // nothing.
        QCOMPARE(states.count(), 2);
        QCOMPARE(f.bloc.state().url, page);
        // One record from the start plus four events makes five.
        QTRY_COMPARE(f.client->captured.size(), 5);
        QCOMPARE(f.client->captured.mid(1),
                 (QList<QVariantMap>{urlProperty("http://127.0.0.1/page"), urlProperty("http://127.0.0.1/page"),
                                     urlProperty("http://127.0.0.1/page"), urlProperty("null")}));
    }

    void stateIsEmittedBeforeAndWithoutWaitingForAnalytics()
    {
        Fixture f;
        // The start address must be recorded before the client is held, or it would wait along
        // with the others.
        QTRY_COMPARE(f.client->captured.size(), 1);
        f.client->held = true;
        f.bloc.add(SetUrl{QUrl(QStringLiteral("http://127.0.0.1/one"))});
        f.bloc.add(SetUrl{QUrl(QStringLiteral("http://127.0.0.1/two"))});
        // Both states are out although neither analytics call has finished.
        QCOMPARE(f.bloc.state().url, QUrl(QStringLiteral("http://127.0.0.1/two")));
        // Still just the start address; both new captures are suspended in the client.
        QCOMPARE(f.client->captured.size(), 1);
        f.client->release();
        // One signal wakes both waiting captures, so 1 + 2 = 3 records.
        QTRY_COMPARE(f.client->captured.size(), 3);
    }

    void headerStartsEmptyAndPublishesOneStatePerEvent()
    {
        auto source = std::make_shared<ConfigRepository>(QByteArray("{\"design\": {\"show_app_header\": true}}"));
        WebviewHeaderBloc header(source);
        const auto initial = header.state().config;
        // The initial configuration is an object with nothing in it, not a null pointer, so it can
        // be read before any event.
        QVERIFY(!initial->design && !initial->navBottomBar && !initial->permissions);

        QSignalSpy states(&header, &platform::StateHolderBase::stateChanged);
        QTest::qWait(10); // a fixed pause: nothing must arrive meanwhile
        QCOMPARE(states.count(), 0); // nothing happens without an event

        header.add(WebviewHeaderInit{});
        header.add(WebviewHeaderInit{});
        QCOMPARE(states.count(), 0); // the configuration always arrives later
        // Two equal events give two states, although the second brings the same configuration.
        QTRY_COMPARE(states.count(), 2);
        QCOMPARE(header.state().config, testing::await(source->getConfig()));
        QVERIFY(header.state().config->design->show_app_header.value_or(false));
    }

    void headerKeepsItsStateWhenTheConfigurationFails()
    {
        testing::CapturedOutput errors(stderr);
        // "design" must be an object; the number 1 makes reading the configuration fail when the
        // event asks for it.
        WebviewHeaderBloc header(std::make_shared<ConfigRepository>(QByteArray("{\"design\": 1}")));
        QSignalSpy states(&header, &platform::StateHolderBase::stateChanged);
        header.add(WebviewHeaderInit{});
        QTRY_VERIFY(errors.peek().contains("Unhandled asynchronous error: Type error at \"design\""));
        // The error is already printed at this point, so a state published in its place would have
        // been counted.
        QCOMPARE(states.count(), 0);
    }
};

QTEST_GUILESS_MAIN(WebviewBlocsTest)
#include "webview_blocs_test.moc"
