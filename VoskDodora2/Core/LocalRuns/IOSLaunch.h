#pragma once

#include "Core/LocalRuns/IOSRunEntries.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/RunClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

// Installing a built app on its booted simulator, launching it with its
// console tied to the launch process, and watching it: an app gone within
// three seconds failed to start; one that crashes later turns the chat's
// Run bar into the crash.
namespace vosk::LocalIOSRuns {

inline constexpr std::chrono::seconds installLimit{180};
inline constexpr std::chrono::seconds startupCheckDelay{3};

// `entry` names the repository, pick, device, app and install; the launch
// fills in the rest and keeps it in the entries.
QCoro::Task<Outcome> installAndLaunch(std::shared_ptr<RunEntry> entry, duzudevi::CancellationToken cancellation);
// The clock of the startup check, the watch and their crash report waits:
// the boot clock, until a test sets one it moves itself.
void setLaunchClock(RunClock clock);

// The Up of an entry as it runs now.
Outcome::Up upRecord(const RunEntry& entry, bool wasRunning);

} // namespace vosk::LocalIOSRuns
