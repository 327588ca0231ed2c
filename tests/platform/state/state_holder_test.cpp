/*
 * Runs small state holders through their life: events or operations go in, states and signals come
 * out, and closing ends both. The event-driven holder has one handler that emits at once, one that
 * emits after two turns of the event loop and one that throws, so the tests can tell immediate
 * effects from delayed ones. Checks right after a call rely on synchronous work, while the QTRY
 * macros and the fixed wait let suspended handlers resume. The later tests cover how a widget
 * finds its holder through an enclosing scope, which creates it on first request and closes it
 * when destroyed.
 */
#include "platform/async/later_turn.h"
#include "platform/state/state_holder.h"
#include "platform/state/state_holder_scope.h"
#include "support/captured_output.h"

#include "support/await.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <variant>

using namespace siteshell::platform;

namespace {

struct Set {
    int value = 0;
};
struct SetLater {
    int value = 0;
};
struct Fail {};
using CounterEvent = std::variant<Set, SetLater, Fail>;
struct CounterState {
    int value = 0;
};

class CounterBloc : public Bloc<CounterBloc, CounterEvent, CounterState> {
public:
    CounterBloc() : Bloc(CounterState{})
    {
        // Every alternative of CounterEvent gets its handler here, chosen by the event's type.
        on<Set>(&CounterBloc::onSet);
        on<SetLater>(&CounterBloc::onSetLater);
        on<Fail>(&CounterBloc::onFail);
    }

private:
    QCoro::Task<> onSet(Set event)
    {
        // Nothing is awaited before the emit, so the new state is in place when add() returns;
        // tests compare it without waiting.
        emitState({event.value});
        co_return;
    }
    QCoro::Task<> onSetLater(SetLater event)
    {
        // Suspends the handler, so events added after this one can be handled before it emits.
        co_await laterTurn();
        co_await laterTurn();
        emitState({event.value});
    }
    QCoro::Task<> onFail(Fail)
    {
        co_await laterTurn();
        // Thrown after a suspension, when add() has already returned, so the caller can't catch
        // it.
        throw std::runtime_error("handler broke");
    }
};

class CounterCubit : public Cubit<CounterState> {
public:
    CounterCubit() : Cubit(CounterState{}) {}
    void increment() { emitState({state().value + 1}); }
};

} // namespace

class StateHolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyEmitNotifiesEvenWithAnEqualState()
    {
        CounterBloc bloc;
        QSignalSpy spy(&bloc, &StateHolderBase::stateChanged);
        bloc.add(Set{7});
        bloc.add(Set{7});
        // Going from 7 to 7 still counts as a change: states are not compared before notifying.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(bloc.state().value, 7);
    }

    void aSlowHandlerDoesNotDelayTheNextEvent()
    {
        CounterBloc bloc;
        bloc.add(SetLater{1});
        bloc.add(Set{2});
        QCOMPARE(bloc.state().value, 2); // handled at once, while the first handler waits
        // The older event emits last and wins: the state goes 0, 2, 1. States follow the order of
        // emits, not of events.
        QTRY_COMPARE(bloc.state().value, 1);
    }

    void anEscapingErrorIsReportedAndChangesNoState()
    {
        CounterBloc bloc;
        bloc.add(Set{3});
        siteshell::testing::CapturedOutput stderrOutput(stderr);
        bloc.add(Fail{});
        // Waits for the line end, so that the whole message is there before the exact comparison.
        QTRY_VERIFY(stderrOutput.peek().endsWith('\n'));
        const QByteArray reported = stderrOutput.text();
        QCOMPARE(reported, QByteArray("Unhandled asynchronous error: handler broke\n"));
        QCOMPARE(bloc.state().value, 3);
        bloc.add(Set{4}); // later events are handled as usual
        QCOMPARE(bloc.state().value, 4);
    }

    void closeEndsTheIntakeAndTheStream()
    {
        CounterBloc bloc;
        QSignalSpy states(&bloc, &StateHolderBase::stateChanged);
        QSignalSpy closed(&bloc, &StateHolderBase::closed);
        // This handler is already suspended when close() runs, while Set{5} arrives afterwards.
        // Neither may change the state, so it stays at its initial 0.
        bloc.add(SetLater{9});
        bloc.close();
        bloc.add(Set{5});
        // A fixed pause: the pending handler finishes meanwhile, and its emit must not arrive.
        QTest::qWait(20);
        QCOMPARE(states.count(), 0);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(bloc.state().value, 0);
    }

    void cubitEmitsFromItsOperations()
    {
        CounterCubit cubit;
        QSignalSpy spy(&cubit, &StateHolderBase::stateChanged);
        // Each step builds on the state left by the one before: 0, 1, 2.
        cubit.increment();
        cubit.increment();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(cubit.state().value, 2);
    }

    void scopeObtainsLazilyAndClosesWhenDestroyed()
    {
        int obtained = 0;
        std::shared_ptr<CounterCubit> holder;
        auto *scope = new StateHolderScope<CounterCubit>([&] {
            ++obtained;
            // The test keeps its own reference, so the holder outlives the scope and can still be
            // asked whether it was closed.
            holder = std::make_shared<CounterCubit>();
            return holder;
        });
        auto *inner = new QWidget;
        scope->setChild(inner);
        auto *deep = new QWidget(inner);
        QCOMPARE(obtained, 0);

        const auto fromDeep = lookUpStateHolder<CounterCubit>(deep);
        const auto fromInner = lookUpStateHolder<CounterCubit>(inner);
        // Two lookups from different depths share one holder; the second doesn't run the factory
        // again.
        QCOMPARE(obtained, 1);
        QCOMPARE(fromDeep, fromInner);
        QVERIFY(!holder->isClosed());

        delete scope;
        QVERIFY(holder->isClosed());
    }

    void scopeThatWasNeverAskedObtainsNothing()
    {
        int obtained = 0;
        {
            // The inner block runs the scope's destructor before the count is checked, so closing
            // an unused scope must not create a holder either.
            StateHolderScope<CounterCubit> scope([&] {
                ++obtained;
                return std::make_shared<CounterCubit>();
            });
        }
        QCOMPARE(obtained, 0);
    }

    void lookupOutsideAnyScopeNamesTheType()
    {
        QWidget orphan;
        // Only std::logic_error is accepted; its text must name the type that was looked up.
        try {
            lookUpStateHolder<CounterCubit>(&orphan);
            QFAIL("the lookup should have failed");
        } catch (const std::logic_error &error) {
            QVERIFY2(QByteArray(error.what()).contains("CounterCubit"), error.what());
        }
    }

    void completeLaterNeverCompletesInsideTheCall()
    {
        auto task = completeLater(5);
        // The value 5 is known from the start, yet the task must not be ready before control
        // returns to the event loop.
        QVERIFY(!task.isReady());
        QCOMPARE(siteshell::testing::await(std::move(task)), 5);
    }
};

QTEST_MAIN(StateHolderTest)
#include "state_holder_test.moc"
