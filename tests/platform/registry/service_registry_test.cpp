/*
 * Checks when the registry builds a service, which instance a lookup gives back, and how it
 * reports missing or duplicate types. Each test makes its own registry for a named environment,
 * mostly registers through registerWidget, and then looks the widget up. The evidence is a
 * construction counter shared by all tests, so the order of registration, lookup and count check
 * matters within a test.
 */
#include "platform/registry/service_registry.h"

#include "support/await.h"

#include <QCoro/QCoroTask>
#include <QTest>

using siteshell::platform::Environments;
using siteshell::platform::ServiceAlreadyRegistered;
using siteshell::platform::ServiceNotRegistered;
using siteshell::platform::ServiceRegistry;

namespace {

struct Widget {
    // Static because the widgets are built inside the registry's callbacks, where a test has no
    // instance to ask.
    inline static int constructed = 0;
    Widget() { ++constructed; }
};

enum class Lifetime { eager, async, lazy, factory };

// With the default empty list the registration applies in whatever environment the registry has:
// lifetimes passes none and still finds the widget under "windows".
void registerWidget(ServiceRegistry &registry, Lifetime lifetime, const Environments &environments = {})
{
    auto make = [] { return std::make_shared<Widget>(); };
    switch (lifetime) {
    case Lifetime::eager: registry.registerSingleton<Widget>(make, environments); break;
    case Lifetime::lazy: registry.registerLazySingleton<Widget>(make, environments); break;
    case Lifetime::factory: registry.registerFactory<Widget>(make, environments); break;
    case Lifetime::async:
        // Waits for the task, so that on return the async case is as complete as the others and
        // callers can look up or count at once.
        siteshell::testing::await(registry.registerSingletonAsync<Widget>(
            [] { return siteshell::platform::completeLater(std::make_shared<Widget>()); }, environments));
        break;
    }
}

} // namespace

class ServiceRegistryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no count
    // carries over from one lifetime to the next.
    void init() { Widget::constructed = 0; }

    void lifetimes_data()
    {
        QTest::addColumn<Lifetime>("lifetime");
        QTest::addColumn<int>("builtAtRegistration");
        QTest::addColumn<bool>("sameInstance");
        QTest::addColumn<int>("builtAfterTwoLookups");
        QTest::newRow("eager singleton") << Lifetime::eager << 1 << true << 1;
        QTest::newRow("async singleton") << Lifetime::async << 1 << true << 1;
        QTest::newRow("lazy singleton") << Lifetime::lazy << 0 << true << 1;
        // Nothing is built at registration and each lookup builds anew: 0, then 2, with two
        // different instances. The lazy row also starts at 0, but its second lookup reuses the
        // first widget, so it ends at 1.
        QTest::newRow("factory") << Lifetime::factory << 0 << false << 2;
    }

    void lifetimes()
    {
        QFETCH(Lifetime, lifetime);
        QFETCH(int, builtAtRegistration);
        QFETCH(bool, sameInstance);
        QFETCH(int, builtAfterTwoLookups);

        ServiceRegistry registry(QStringLiteral("windows"));
        registerWidget(registry, lifetime);
        // Must come before the first lookup, which would build the lazy widget and hide the
        // difference from an eager one.
        QCOMPARE(Widget::constructed, builtAtRegistration);

        const auto first = registry.get<Widget>();
        const auto second = registry.get<Widget>();
        QCOMPARE(first == second, sameInstance);
        QCOMPARE(Widget::constructed, builtAfterTwoLookups);
    }

    void registrationForAnotherEnvironmentLeavesNoTrace_data()
    {
        QTest::addColumn<Lifetime>("lifetime");
        QTest::newRow("eager singleton") << Lifetime::eager;
        QTest::newRow("async singleton") << Lifetime::async;
        QTest::newRow("lazy singleton") << Lifetime::lazy;
        QTest::newRow("factory") << Lifetime::factory;
    }

    void registrationForAnotherEnvironmentLeavesNoTrace()
    {
        QFETCH(Lifetime, lifetime);
        ServiceRegistry registry(QStringLiteral("windows"));
        registerWidget(registry, lifetime, {QStringLiteral("ios"), QStringLiteral("android")});

        // Tells most for the eager and async rows, which would otherwise have built a widget by
        // now. It precedes the lookup so that only registration can have raised the count.
        QCOMPARE(Widget::constructed, 0);
        QVERIFY(registry.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, registry.get<Widget>());
        // The type is still free: a registration for this environment can follow.
        registerWidget(registry, lifetime, {QStringLiteral("windows")});
        QVERIFY(registry.get<Widget>() != nullptr);
    }

    void skippedAsyncRegistrationStillYieldsOneTurn()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        // The task is kept instead of awaited at once, so its state can be seen before the event
        // loop runs.
        auto task = registry.registerSingletonAsync<Widget>(
            [] { return siteshell::platform::completeLater(std::make_shared<Widget>()); }, {QStringLiteral("ios")});
        // The callback is skipped here, so its completeLater cannot be what delays the task: the
        // registration itself has to suspend. A caller thus sees the same asynchronous behaviour
        // whether or not the environment matches.
        QVERIFY(!task.isReady());
        siteshell::testing::await(std::move(task));
        QCOMPARE(Widget::constructed, 0);
    }

    void lookupOfUnregisteredTypeNamesIt()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        try {
            registry.get<Widget>();
            QFAIL("the lookup should have failed");
        } catch (const ServiceNotRegistered &error) {
            // Looks for a substring, so the message may carry a qualified type name or more text
            // around it.
            QVERIFY2(QByteArray(error.what()).contains("Widget"), error.what());
        }
    }

    void requiringATypeBuildsWhatALookupBuildsAndFailsWhereItIsMissing()
    {
        ServiceRegistry registry(QStringLiteral("windows"));
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, registry.require<Widget>());
        registerWidget(registry, Lifetime::lazy);
        // The result is dropped on purpose: the count of 1 shows that the lazy widget was built
        // here, and the lookup after it must reuse that one.
        registry.require<Widget>();
        QCOMPARE(Widget::constructed, 1);
        registry.get<Widget>();
        QCOMPARE(Widget::constructed, 1);
    }

    void doubleRegistrationFailsNamingTheType()
    {
        ServiceRegistry registry(QStringLiteral("linux"));
        registry.registerLazySingleton<Widget>([] { return std::make_shared<Widget>(); });
        try {
            // Uses another lifetime than the first registration, which shows that the type alone
            // decides the clash. Had the factory replaced the lazy singleton, the two lookups at
            // the end would give different widgets.
            registry.registerFactory<Widget>([] { return std::make_shared<Widget>(); });
            QFAIL("the second registration should have failed");
        } catch (const ServiceAlreadyRegistered &error) {
            QVERIFY2(QByteArray(error.what()).contains("Widget"), error.what());
        }
        // The first registration stays in place.
        QVERIFY(registry.get<Widget>() == registry.get<Widget>());
    }

    void failingLazyConstructionIsRetriedAtTheNextLookup()
    {
        ServiceRegistry registry(QStringLiteral("linux"));
        int attempts = 0;
        registry.registerLazySingleton<Widget>([&attempts]() -> std::shared_ptr<Widget> {
            // Only the first call throws. The first lookup brings attempts to 1 and passes the
            // exception on, the next one brings it to 2 and keeps the widget, and the third reuses
            // it, so the count stays at 2.
            if (++attempts == 1) {
                throw std::runtime_error("not yet");
            }
            return std::make_shared<Widget>();
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, registry.get<Widget>());
        QVERIFY(registry.get<Widget>() == registry.get<Widget>());
        QCOMPARE(attempts, 2);
    }
};

// Runs with a QCoreApplication, which supplies the event loop for the async cases without needing
// a display.
QTEST_GUILESS_MAIN(ServiceRegistryTest)
#include "service_registry_test.moc"
