#pragma once

#include "Foundation/BootClock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The crash reports of apps launched on the simulators: ".ips" files in
// the home folder's "Library/Logs/DiagnosticReports", named after the
// process, turned into a short summary for the Run bar and the agent.
namespace vosk::LocalIOSRuns {

inline constexpr std::chrono::seconds crashReportWait{6};
inline constexpr std::chrono::milliseconds crashReportPause{500};
inline constexpr int crashSummaryInfoLines = 4;
inline constexpr int crashSummaryFrames = 12;

// How the wait tells time and pauses; tests pass their own.
struct CrashReportClock {
    duzudevi::BootClock::Source now = duzudevi::BootClock::now;
    std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;

    static CrashReportClock system();
};

// Looks at once and then every half second, for up to six seconds.
QCoro::Task<std::optional<QString>> waitForCrashReport(QString executable, QDateTime launchedAt,
                                                       CrashReportClock clock = CrashReportClock::system());
// The newest report of the executable written since the launch: its
// summary, or where it lies when it has none.
std::optional<QString> findCrashReport(const QString& executable, const QDateTime& launchedAt);
// The exception, the first information lines and the crashed thread's first frames.
std::optional<QString> crashSummary(const QString& report);

} // namespace vosk::LocalIOSRuns
