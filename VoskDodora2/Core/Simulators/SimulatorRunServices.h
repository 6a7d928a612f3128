#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/CancellationToken.h"
#include "Logging/VidivLogger.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace vosk {

class FreeSips;

// What a chat's remote simulator run reaches beyond the backend: its waits
// and clock (tests pass ones they move by hand), the crash reporter that
// hears of a failed build, and the values to blank from what leaves the
// app. The application installs its own at launch.
struct SimulatorRunServices {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
    using CrashReport = std::function<void(const QString& message, const duzudevi::LogFields& fields,
                                           const QString& attachmentText, const QString& attachmentFileName)>;
    using KnownSecretValues = std::function<QStringList(const ScopedRepository& repository)>;

    Sleep sleep = [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, cancellation);
    };
    duzudevi::BootClock::Source clock = [] { return duzudevi::BootClock::now(); };
    // None sends nothing.
    CrashReport reportCrash;
    // The repository's known key values; none knows of none.
    KnownSecretValues knownSecretValues;
    // None is the application's.
    FreeSips* allowance = nullptr;
};

} // namespace vosk
