#pragma once

#include "Foundation/BootClock.h"
#include "Core/Shell/ShellProcess.h"
#include "Core/Xcode/XcodeInstall.h"
#include "Core/Xcode/XcodeProblem.h"

#include <QCoroTask>

#include <variant>

// Whether this computer's Xcode can build and run iOS apps: the Xcode in
// use (DEVELOPER_DIR, then xcode-select, then the newest installed), its
// version, and three readiness checks run with it. A ready answer is kept
// for 60 seconds.
namespace vosk::XcodeStatus {

using Status = std::variant<XcodeInstall, XcodeProblem>;

inline constexpr int minimumMajorVersion = 26;
inline constexpr std::chrono::seconds cacheLife{60};
inline constexpr std::chrono::seconds checkLimit{60};

// The cached answer when it is younger than a minute, else a fresh check;
// where Xcode cannot run at all, that answer at once.
// Safe from any task.
QCoro::Task<Status> current();
// The uncached check in the given login environment.
QCoro::Task<Status> check(ShellProcess::Environment environment);
// Forgets a cached ready answer.
void clearCache();
// Tests move the clock the cache reads.
void setClock(duzudevi::BootClock::Source clock);

} // namespace vosk::XcodeStatus
