/*
 * Stands in for real displays: a test sets the public fields, hands the object to code that takes
 * display commands, then checks the read counters and the captured log. Reads come from the script
 * fields, while the identity cache and the tracker are real objects that keep their state for as
 * long as the fake lives. The free functions below build the displays and reports to put in the
 * script.
 */
#pragma once

#include "RIDuzudidodUravavi/Displays/DisplayCommands.h"
#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"
#include "RIDuzudidodUravavi/Displays/DisplayIdentityCache.h"

#include "Support/CapturedLog.h"

#include "Foundation/UserFacingError.h"

#include <deque>

namespace simtest {

// Displays that answer from a script: the queued reports in turn, then the
// steady report for every later read.
class FakeDisplayCommands : public riduzudidoduravavi::DisplayCommands {
public:
    // Each successful read takes one from the front. With A and B queued and C steady, four reads
    // give A, B, C, C.
    std::deque<riduzudidoduravavi::SimulatorDisplayReport> queued;
    riduzudidoduravavi::SimulatorDisplayReport steady = riduzudidoduravavi::SimulatorDisplayReport::displays({});
    // A read that throws this text instead of answering.
    std::optional<QString> readFailure;
    // Counts failed reads too, but not those that were already cancelled when they began.
    int reads = 0;

    std::vector<riduzudidoduravavi::SimulatorTouchscreen> touchscreenList;
    int touchscreenReads = 0;

    // No pushes when unset: reportPushes throws this text.
    std::optional<radureriredad::AsyncChannel<riduzudidoduravavi::SimulatorDisplayReport>> pushes;
    QString pushesUnavailable = QStringLiteral("no display updates service");

    riduzudidoduravavi::DisplayTransitionSettling settling{std::chrono::milliseconds(300), std::chrono::milliseconds(10)};
    bool logs = true;
    CapturedLog log;
    riduzudidoduravavi::DisplayIdentityCache cache;
    riduzudidoduravavi::DisplayConfigurationTracker tracker;

    QCoro::Task<riduzudidoduravavi::SimulatorDisplayReport> report(duzudevi::CancellationToken cancellation) override
    {
        // Comes before the count and the script, so a cancelled read leaves both untouched.
        cancellation.throwIfCancelled();
        ++reads;
        // A failing read leaves the queue as it was, so clearing the text lets the script go on
        // with the same next report. The throw happens inside the coroutine and reaches the caller
        // when it awaits the task.
        if (readFailure)
            throw duzudevi::UserFacingError(*readFailure, QStringLiteral("read_failed"));
        // QCoro moves what co_return names, so members are returned as copies.
        if (queued.empty())
            co_return riduzudidoduravavi::SimulatorDisplayReport(steady);
        riduzudidoduravavi::SimulatorDisplayReport next = queued.front();
        queued.pop_front();
        co_return next;
    }
    QCoro::Task<std::vector<riduzudidoduravavi::SimulatorTouchscreen>> touchscreens(duzudevi::CancellationToken) override
    {
        ++touchscreenReads;
        // The explicit copy keeps the list intact, so later reads see the same touchscreens.
        co_return std::vector<riduzudidoduravavi::SimulatorTouchscreen>(touchscreenList);
    }
    riduzudidoduravavi::DisplayIdentityCache& identities() override { return cache; }
    riduzudidoduravavi::DisplayTransitionSettling transitionSettling() const override { return settling; }
    riduzudidoduravavi::DisplayConfigurationTracker& configurationTracker() override { return tracker; }
    // Not a coroutine, so when there are no pushes the error leaves the call itself and no channel
    // is returned.
    radureriredad::AsyncChannel<riduzudidoduravavi::SimulatorDisplayReport> reportPushes() override
    {
        if (!pushes)
            throw duzudevi::UserFacingError(pushesUnavailable, QStringLiteral("pushes_unavailable"));
        return *pushes;
    }
    // Clearing the flag gives callers a null logger, for the path where nothing is to be logged.
    radureriredad::LoggerPointer logger() const override { return logs ? log.logger : nullptr; }
};

// The display is always both primary and integrated, and its name follows from its id: "A" gives
// "Display A". Only the id, activity and rotation vary between calls, so two displays built here
// have equal bounds and scale.
inline riduzudidoduravavi::SimulatorDisplay integratedDisplay(const QString& uniqueID, riduzudidoduravavi::SimulatorDisplayActivity activity,
                                                              riduzudidoduravavi::SimulatorDisplayRotation rotation =
                                                                  riduzudidoduravavi::SimulatorDisplayRotation::upright)
{
    riduzudidoduravavi::SimulatorDisplay display;
    display.uniqueID = uniqueID;
    display.name = QStringLiteral("Display ") + uniqueID;
    display.activity = activity;
    display.isPrimary = true;
    display.isIntegrated = true;
    display.bounds = QRectF(0, 0, 1170, 2532);
    display.scale = 3;
    display.rotation = rotation;
    return display;
}

inline riduzudidoduravavi::SimulatorDisplayReport activeReport(const QString& uniqueID)
{
    return riduzudidoduravavi::SimulatorDisplayReport::displays(
        {integratedDisplay(uniqueID, riduzudidoduravavi::SimulatorDisplayActivity::active)});
}

} // namespace simtest
