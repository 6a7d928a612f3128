#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace riduzudidoduravavi {

// One costly connection shared by every caller: the first caller connects,
// callers arriving meanwhile wait for that attempt, later callers get the
// same connection, and a failed attempt is forgotten so the next call
// connects again. Used from the main thread only.
template<class Connection>
class SimulatorSharedConnection {
public:
    using Connect = std::function<QCoro::Task<Connection>()>;
    using Close = std::function<QCoro::Task<>(Connection)>;

    explicit SimulatorSharedConnection(Connect connect, Close close = {})
        : m_state(std::make_shared<State>())
    {
        m_state->connect = std::move(connect);
        m_state->close = std::move(close);
    }

    // The caller's cancellation ends only its own wait, never the attempt.
    QCoro::Task<Connection> value(duzudevi::CancellationToken cancellation)
    {
        std::shared_ptr<State> state = m_state;
        if (!state->attempt) {
            state->attempt = std::make_shared<Attempt>();
            runAttempt(state, state->attempt);
        }
        std::shared_ptr<Attempt> attempt = state->attempt;
        co_return co_await attempt->wait(std::move(cancellation));
    }

    QCoro::Task<Connection> connection(duzudevi::CancellationToken cancellation) { return value(std::move(cancellation)); }

    bool hasAttempt() const { return m_state->attempt != nullptr; }

    // Forgets the attempt at once; once it connected, its connection is
    // closed. Never fails.
    QCoro::Task<> disconnect()
    {
        std::shared_ptr<State> state = m_state;
        std::shared_ptr<Attempt> attempt = std::move(state->attempt);
        state->attempt.reset();
        if (!attempt)
            co_return;
        std::optional<Connection> connected;
        try {
            connected = co_await attempt->waitIgnoringCancellation();
        } catch (...) {
        }
        if (connected && state->close)
            co_await state->close(std::move(*connected));
    }

private:
    using Attempt = radureriredad::AsyncEvent<Connection>;

    struct State {
        Connect connect;
        Close close;
        std::shared_ptr<Attempt> attempt;
    };

    static QCoro::Task<> runAttempt(std::shared_ptr<State> state, std::shared_ptr<Attempt> attempt)
    {
        try {
            Connection connected = co_await state->connect();
            attempt->happen(std::move(connected));
        } catch (...) {
            if (state->attempt == attempt)
                state->attempt.reset();
            attempt->fail(std::current_exception());
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace riduzudidoduravavi
