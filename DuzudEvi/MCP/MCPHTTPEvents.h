#pragma once

#include "MCP/MCPHTTPEvent.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace duzudevi {

// The events of one MCP HTTP exchange, in order: first the response head,
// then any number of data chunks, then the end or a failure. The producer
// side never waits (the buffer is unbounded); one consumer awaits next().
// Both sides may be on any thread; the consumer resumes on its own.
class MCPHTTPEvents {
public:
    MCPHTTPEvents();

    // The next event; none once the answer ended normally. Throws the
    // exchange's failure (an MCPError, or CancelledError when it was
    // cancelled) once the events before it are read, and again on every
    // later call. One consumer at a time.
    QCoro::Task<std::optional<MCPHTTPEvent>> next() const;

    // The producer side. Only the first end counts; yields after it are dropped.
    void yield(MCPHTTPEvent event) const;
    void finish(std::exception_ptr failure = nullptr) const;
    bool isFinished() const;

private:
    struct Shared;

    // A coroutine of its own, holding the shared state by value: the events
    // object it was called on may go while it waits.
    static QCoro::Task<std::optional<MCPHTTPEvent>> nextOf(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace duzudevi
