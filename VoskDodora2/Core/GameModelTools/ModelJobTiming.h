#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace vosk::ModelTools {

// The clock and the sleeps model jobs are followed on: the boot clock and
// its cancellable sleeps, unless a test installs time it moves itself.
struct ModelJobTiming {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    duzudevi::BootClock::Source clock;
    Sleep sleep;

    static ModelJobTiming current();
    // An empty timing puts the boot clock back.
    static void install(ModelJobTiming timing);
};

} // namespace vosk::ModelTools
