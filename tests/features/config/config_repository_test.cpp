/*
 * Checks the two ways ConfigRepository::getConfig can end: a task that completes in a later turn
 * of the event loop with one shared Config for all callers, or an exception thrown by the call
 * itself. A repository made without an argument reads the built-in document; the failure tests
 * pass in their own bytes and call twice.
 */
#include "features/config/data/config_repository.h"
#include "features/config/domain/json_reading.h"
#include "support/await.h"

#include <QTest>

using namespace siteshell;

class ConfigRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCallerGetsTheSameConfigInALaterTurn()
    {
        ConfigRepository repository;
        auto first = repository.getConfig();
        auto second = repository.getConfig(); // same turn, cache already filled by the first call
        // Nothing has waited yet, so neither task may be complete, not even the one served from
        // the cache.
        QVERIFY(!first.isReady());
        QVERIFY(!second.isReady());
        const auto config = testing::await(std::move(first));
        QVERIFY(config != nullptr);
        // Comparing the shared pointers proves that both callers hold the same object, not merely
        // equal contents.
        QCOMPARE(testing::await(std::move(second)), config);

        // Still delivered later once cached: a continuation never runs inside the call.
        bool continued = false;
        auto cached = repository.getConfig().then([&continued](std::shared_ptr<const Config> later) {
            continued = true;
            return later;
        });
        QVERIFY(!continued);
        QCOMPARE(testing::await(std::move(cached)), config);
        QVERIFY(continued);
    }

    void builtInDocumentReadsAsDocumented()
    {
        // The temporary repository lives until the end of this full expression, so it outlasts the
        // wait.
        const auto config = testing::await(ConfigRepository().getConfig());
        QVERIFY(config->design && config->navPopupMenus && config->navBottomBar && config->admob);
        QVERIFY(config->firebasePushNotifications);
        QVERIFY(!config->privacyPolicyUrl);
        QVERIFY(config->permissions && config->permissions->isEmpty());
        QVERIFY(!config->design->show_app_header && !config->navBottomBar->menu);
    }

    void failedReadIsNotCachedAndFailsAgainFromTheCall()
    {
        ConfigRepository repository(QByteArray(R"({"design": {"show_app_header": "yes"}})"));
        // The second round shows that a failure leaves nothing behind that a later call could
        // return as a success.
        for (int call = 0; call < 2; ++call) {
            try {
                auto ignored = repository.getConfig();
                QFAIL("the call should have thrown before returning a task");
            } catch (const ConfigTypeError &error) {
                QVERIFY2(QByteArray(error.what()).contains("design.show_app_header"), error.what());
            }
        }
    }

    void malformedDocumentRaisesTheDecodersError()
    {
        // The text stops after the colon, so it fails as JSON before any field's type can be
        // judged.
        ConfigRepository repository(QByteArray("{\"design\": "));
        QVERIFY_THROWS_EXCEPTION(ConfigFormatError, repository.getConfig());
        QVERIFY_THROWS_EXCEPTION(ConfigFormatError, repository.getConfig());
    }
};

QTEST_GUILESS_MAIN(ConfigRepositoryTest)
#include "config_repository_test.moc"
