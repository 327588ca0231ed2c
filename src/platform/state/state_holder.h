#pragma once
// Event-driven and event-less state holders: a current state, a signal per new state, close().

#include "platform/async/detached.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace siteshell::platform {

/// The non-template part of every state holder: the notification and the closed flag.
/// States have no equality, so every emitted state notifies, even one equal to the last.
class StateHolderBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isClosed() const { return _closed; }

    /// Ends the intake of events and the stream of states; later emits are dropped.
    virtual void close();

Q_SIGNALS:
    void stateChanged();
    void closed();

protected:
    bool _closed = false;
};

/// Holds a state of type `State` and emits new ones.
template <typename State> class StateHolder : public StateHolderBase {
public:
    explicit StateHolder(State initial) : _state(std::move(initial)) {}

    const State &state() const { return _state; }

protected:
    void emitState(State next)
    {
        if (_closed) {
            return;
        }
        _state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State _state;
};

/// An event-less holder: its own operations emit new states.
template <typename State> class Cubit : public StateHolder<State> {
public:
    using StateHolder<State>::StateHolder;
};

/// An event-driven holder. `Event` is a std::variant of small event structs; every alternative
/// gets a handler through on<E>(). Each added event starts its handler at once, so a slow step
/// in one handler never delays the next event; an exception that escapes a handler is reported
/// as an unhandled asynchronous error and changes no state.
template <typename Derived, typename Event, typename State> class Bloc : public StateHolder<State> {
public:
    using StateHolder<State>::StateHolder;

    void add(Event event)
    {
        if (this->_closed) {
            return;
        }
        const auto &handler = _handlers[event.index()];
        if (!handler) {
            reportUnhandledError(
                std::make_exception_ptr(std::logic_error("no handler is registered for this kind of event")));
            return;
        }
        startDetached(handler(std::move(event)));
    }

protected:
    template <typename E> void on(QCoro::Task<> (Derived::*handler)(E))
    {
        constexpr std::size_t index = alternativeIndex<E>(static_cast<Event *>(nullptr));
        _handlers[index] = [this, handler](Event event) {
            return (static_cast<Derived *>(this)->*handler)(std::get<E>(std::move(event)));
        };
    }

private:
    template <typename E, typename... Alternatives>
    static constexpr std::size_t alternativeIndex(std::variant<Alternatives...> *)
    {
        static_assert((std::is_same_v<E, Alternatives> || ...), "not an event of this holder");
        std::size_t index = 0;
        ((std::is_same_v<E, Alternatives> ? false : (++index, true)) && ...);
        return index;
    }

    std::array<std::function<QCoro::Task<>(Event)>, std::variant_size_v<Event>> _handlers;
};

} // namespace siteshell::platform
