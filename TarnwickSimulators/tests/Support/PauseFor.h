#pragma once

#include "Foundation/CancellableSleep.h"

#include <QCoroTask>

#include <chrono>

namespace simtest {

// Lets a test's coroutine wait without blocking the event loop.
inline QCoro::Task<> pauseFor(int milliseconds)
{
    co_await duzudevi::sleepFor(std::chrono::milliseconds(milliseconds), duzudevi::CancellationToken());
}

} // namespace simtest
