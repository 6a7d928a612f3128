#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>

namespace vosk::testing {

// A sleep whose time runs out at once, for waits a test does not want to sit through.
inline QCoro::Task<> sleepEndingAtOnce(std::chrono::milliseconds, duzudevi::CancellationToken)
{
    co_return;
}

} // namespace vosk::testing
