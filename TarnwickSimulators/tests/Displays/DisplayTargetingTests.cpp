/*
 * Checks how display operations pick, confirm and cache a display, with FakeDisplayCommands
 * standing in for a simulator. A test sets the reports and touchscreen list that the fake answers
 * with, runs a coroutine to its end through runTask, then compares the result, the read counters
 * and the fake's cache. Expected errors pass through failureOf, which turns a thrown error into a
 * value. Order matters within a test: lookups share the fake's cache, so an earlier success
 * changes how a later lookup is answered.
 */
#include "RIDuzudidodUravavi/Displays/DisplayIdentityCache.h"
#include "RIDuzudidodUravavi/Displays/DisplayIdentityLookups.h"
#include "RIDuzudidodUravavi/Displays/DisplayTargetResolution.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include "Support/FakeDisplayCommands.h"

#include "RunTask.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;
using simtest::FakeDisplayCommands;
using simtest::integratedDisplay;
using std::chrono::milliseconds;

namespace {

SimulatorDisplay displayA() { return integratedDisplay(QStringLiteral("A"), SimulatorDisplayActivity::active); }
SimulatorDisplay displayB() { return integratedDisplay(QStringLiteral("B"), SimulatorDisplayActivity::active); }
// Shares its ID with displayB and differs in activity alone, so a test can show that activity
// decides the choice.
SimulatorDisplay inactiveB() { return integratedDisplay(QStringLiteral("B"), SimulatorDisplayActivity::inactive); }

// Runs the task and returns the expected error by value. An exception of another type passes
// through and fails the test under its own name. The final throw stands outside the try block, so
// a task that succeeds is reported even when Error would match std::runtime_error.
template<class Error, class Result>
Error failureOf(QCoro::Task<Result> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const Error& error) {
        return error;
    }
    throw std::runtime_error("no such error");
}

// A guest that cannot be reached, counting the attempts.
class UnreachableGuest : public DEVurazeTransport {
public:
    QCoro::Task<DEVurazeReply> send(simulatorbridgeprotocol::BridgeAXRequest, duzudevi::CancellationToken) override
    {
        ++sends;
        throw DEVurazeError::guestFailure(QStringLiteral("unreachable"));
        // Never reached, but it makes this function a coroutine: the exception above is then kept
        // in the returned task and surfaces when the task is awaited, not at the call.
        co_return {};
    }
    using DEVurazeTransport::send;

    int sends = 0;
};

// Passes no timeout, so the resolution's default deadline applies in the tests that wait for it.
QCoro::Task<SimulatorDisplayResolution> resolve(std::shared_ptr<FakeDisplayCommands> commands)
{
    return DisplayTargetResolution::resolveDisplay(commands, duzudevi::CancellationToken());
}

} // namespace

TEST(DisplayTargetResolution, ReturnsATargetAtOnceAndWaitsOutTransitions)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    // The queued reports cover a transition with a known display and one without. Three of them
    // followed by the steady report give the 4 reads expected below.
    commands->queued = {SimulatorDisplayReport::transitioning(displayB()), SimulatorDisplayReport::transitioning(std::nullopt),
                        SimulatorDisplayReport::transitioning(std::nullopt)};
    // A is the one active display here, so it becomes the target although B is listed too.
    commands->steady = SimulatorDisplayReport::displays({displayA(), inactiveB()});
    const SimulatorDisplayResolution resolution = testsupport::runTask(resolve(commands));
    EXPECT_EQ(resolution, SimulatorDisplayResolution::target(SimulatorDisplayTarget::selected(displayA())));
    EXPECT_EQ(commands->reads, 4);
}

TEST(DisplayTargetResolution, FallbacksWaitUntilTheDeadlineOrReturnAtOnce)
{
    auto none = std::make_shared<FakeDisplayCommands>();
    // With no active display the resolution keeps reading until its deadline and then throws. The
    // number of reads depends on timing, so the check below is a lower bound and not an exact
    // count.
    none->steady = SimulatorDisplayReport::displays({inactiveB(), integratedDisplay(QStringLiteral("C"), SimulatorDisplayActivity::inactive)});
    EXPECT_EQ(failureOf<SimulatorDisplayError>(resolve(none)).kind(), SimulatorDisplayError::Kind::noActiveIntegratedDisplay);
    EXPECT_GT(none->reads, 2) << "read again while the deadline had not passed";

    auto ambiguous = std::make_shared<FakeDisplayCommands>();
    // Two active displays leave no single target. The error names A and C, while the inactive B
    // stays out of the list.
    ambiguous->steady = SimulatorDisplayReport::displays({displayA(), inactiveB(), integratedDisplay(QStringLiteral("C"), SimulatorDisplayActivity::active)});
    const SimulatorDisplayError error = failureOf<SimulatorDisplayError>(resolve(ambiguous));
    EXPECT_EQ(error.uniqueIDs(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    auto stuck = std::make_shared<FakeDisplayCommands>();
    // An endless transition comes back as a resolution value, so callers must check
    // isTransitioning() and cannot rely on an exception.
    stuck->steady = SimulatorDisplayReport::transitioning(std::nullopt);
    EXPECT_TRUE(testsupport::runTask(resolve(stuck)).isTransitioning()) << "a transition past the deadline is no error";

    auto unknown = std::make_shared<FakeDisplayCommands>();
    // Unknown activity is a fallback value returned after one read; waiting is kept for the cases
    // that may still settle.
    unknown->steady = SimulatorDisplayReport::displays({integratedDisplay(QStringLiteral("A"), SimulatorDisplayActivity::unknown)});
    EXPECT_EQ(testsupport::runTask(resolve(unknown)).asFallback()->kind, SimulatorDisplayFallback::Kind::unknownActivity);
    EXPECT_EQ(unknown->reads, 1);

    auto unreadable = std::make_shared<FakeDisplayCommands>();
    // A failed read is not retried: its message reaches the caller unchanged after a single
    // attempt.
    unreadable->readFailure = QStringLiteral("display info unreachable");
    EXPECT_EQ(failureOf<duzudevi::UserFacingError>(resolve(unreadable)).message(), QStringLiteral("display info unreachable"));
    EXPECT_EQ(unreadable->reads, 1);
}

TEST(DisplayTargetResolution, ValidationTellsAChangedDisplayFromATransition)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = SimulatorDisplayReport::displays({displayA()});
    // Completing is the assertion here, because a rejected display would make runTask throw.
    testsupport::runTask(DisplayTargetResolution::validate(commands, SimulatorInteractionDisplay::identified(displayA()), {}));

    // The name takes no part in the comparison, so a display that differs only there still
    // validates.
    SimulatorDisplay renamed = displayA();
    renamed.name = QStringLiteral("Another name");
    testsupport::runTask(DisplayTargetResolution::validate(commands, SimulatorInteractionDisplay::identified(renamed), {}));

    // Rotation does take part: the same ID turned clockwise counts as a changed display, since the
    // report still shows A upright.
    const SimulatorDisplay turned = integratedDisplay(QStringLiteral("A"), SimulatorDisplayActivity::active, SimulatorDisplayRotation::clockwise);
    EXPECT_EQ(failureOf<SimulatorDisplayError>(
                  DisplayTargetResolution::validate(commands, SimulatorInteractionDisplay::identified(turned), {}))
                  .kind(),
              SimulatorDisplayError::Kind::changed);

    // Display A is the expected one again, but the report no longer lists displays. The error must
    // say transitioning, not changed, so that callers can tell the two apart.
    commands->steady = SimulatorDisplayReport::transitioning(std::nullopt);
    EXPECT_EQ(failureOf<SimulatorDisplayError>(
                  DisplayTargetResolution::validate(commands, SimulatorInteractionDisplay::identified(displayA()), {}))
                  .kind(),
              SimulatorDisplayError::Kind::transitioning);
}

TEST(DisplayTargetResolution, TheActiveDisplayIsConfirmedAgainstTheSelection)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = SimulatorDisplayReport::displays({displayA()});
    const auto active = [&](radureriredad::DisplaySelection selection) {
        return DisplayTargetResolution::activeDisplay(commands, selection, milliseconds(100), {});
    };
    EXPECT_EQ(testsupport::runTask(active(radureriredad::DisplaySelection::active())).uniqueID, QStringLiteral("A"));
    EXPECT_EQ(testsupport::runTask(active(radureriredad::DisplaySelection::display(QStringLiteral("A")))).uniqueID, QStringLiteral("A"));
    // B is absent from the report, and asking for it by ID is refused as inactive rather than
    // answered with the active A.
    EXPECT_EQ(failureOf<SimulatorDisplayInteractionError>(active(radureriredad::DisplaySelection::display(QStringLiteral("B")))).kind(),
              SimulatorDisplayInteractionError::Kind::inactiveDisplay);
    // Selecting main is refused even though A is active, so the selection kind itself causes this
    // error.
    EXPECT_EQ(failureOf<SimulatorDisplayInteractionError>(active(radureriredad::DisplaySelection::main())).kind(),
              SimulatorDisplayInteractionError::Kind::unsupportedCapability);
}

TEST(DisplayIdentityLookups, DigitizerTargetsNeedOneTouchscreenAndAreCachedForEveryDisplay)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = SimulatorDisplayReport::displays({displayB()});
    // The entries cover the possible counts per display: A has two usable targets, B has one, C
    // has none because its target is 0, and D has one because its 0 is skipped and 41 remains.
    commands->touchscreenList = {{QStringLiteral("A"), 11}, {QStringLiteral("A"), 12}, {QStringLiteral("B"), 21},
                                 {QStringLiteral("C"), 0},  {QStringLiteral("D"), 0},  {QStringLiteral("D"), 41}};
    const auto lookUp = [&](const SimulatorDisplay& display) {
        return DisplayIdentityLookups::digitizerTarget(commands, display, {});
    };

    // The failing lookups come first, while the cache is still empty; otherwise the check that
    // they store nothing would prove nothing.
    const SimulatorDisplayInteractionError twoScreens = failureOf<SimulatorDisplayInteractionError>(lookUp(displayA()));
    EXPECT_EQ(twoScreens.message(), QStringLiteral("Simulator does not support a unique touchscreen target for display A"));
    EXPECT_EQ(failureOf<SimulatorDisplayInteractionError>(lookUp(integratedDisplay(QStringLiteral("C"), SimulatorDisplayActivity::active))).kind(),
              SimulatorDisplayInteractionError::Kind::unsupportedCapability);
    EXPECT_FALSE(commands->cache.digitizerTarget(QStringLiteral("B"))) << "failed lookups cache nothing";

    // Only B is asked for, yet the success stores the unique targets of the whole list, so D can
    // be read from the cache on the next line. A stays out because 11 and 12 compete.
    EXPECT_EQ(testsupport::runTask(lookUp(displayB())), 21u);
    EXPECT_EQ(commands->cache.digitizerTarget(QStringLiteral("D")), 41u) << "a target of 0 does not count as a touchscreen";
    EXPECT_FALSE(commands->cache.digitizerTarget(QStringLiteral("A")));
    const int readsBefore = commands->touchscreenReads;
    // D is inactive and not in the steady report, but a cached target is returned without reading
    // the touchscreens again.
    EXPECT_EQ(testsupport::runTask(lookUp(integratedDisplay(QStringLiteral("D"), SimulatorDisplayActivity::inactive))), 41u);
    EXPECT_EQ(commands->touchscreenReads, readsBefore) << "answered from the cache";
}

TEST(DisplayIdentityLookups, ADisplayThatIsNoLongerTheTargetIsNotCached)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    commands->steady = SimulatorDisplayReport::displays({displayB()});
    // A has exactly one touchscreen, so the list alone would give 11. The report shows B instead,
    // which makes the lookup fail and keeps 11 out of the cache.
    commands->touchscreenList = {{QStringLiteral("A"), 11}};
    EXPECT_EQ(failureOf<SimulatorDisplayError>(DisplayIdentityLookups::digitizerTarget(commands, displayA(), {})).kind(),
              SimulatorDisplayError::Kind::changed);
    EXPECT_FALSE(commands->cache.digitizerTarget(QStringLiteral("A")));
}

TEST(DisplayIdentityCache, AccessibilityIDsAnswerOnlyForVerifiedCapabilities)
{
    DisplayIdentityCache cache;
    const DEVurazeDisplayCapabilities trees{DEVurazeDisplayCapabilities::scopedTrees};
    const DEVurazeDisplayCapabilities interactions{DEVurazeDisplayCapabilities::scopedInteractions};
    BridgeAXDisplayInventory inventory;
    inventory.displays = {{QStringLiteral("A"), 7}, {QStringLiteral("A"), 8}, {QStringLiteral("B"), 9}};
    cache.record(inventory, trees);
    EXPECT_EQ(cache.accessibilityID(QStringLiteral("A"), trees), 7u) << "the first entry of a repeated ID wins";
    // An empty capability set asks for nothing to be verified, so a known ID is enough.
    EXPECT_EQ(cache.accessibilityID(QStringLiteral("B"), {}), 9u);
    // The ID of A is known, but the recording verified scopedTrees only, so a request for
    // scopedInteractions gets no answer.
    EXPECT_FALSE(cache.accessibilityID(QStringLiteral("A"), interactions));

    // The second recording differs in both displays and capabilities, which lets the checks below
    // tell replacing from merging for each of them.
    cache.record(BridgeAXDisplayInventory{false, false, false, {{QStringLiteral("C"), 3}}}, interactions);
    EXPECT_FALSE(cache.accessibilityID(QStringLiteral("C"), trees)) << "verified capabilities are replaced, not merged";
    EXPECT_FALSE(cache.accessibilityID(QStringLiteral("A"), interactions)) << "the map is replaced whole";
    EXPECT_EQ(cache.accessibilityID(QStringLiteral("C"), interactions), 3u);
}

TEST(DisplayIdentityLookups, ACachedAccessibilityIDIsReturnedWithoutAskingTheGuest)
{
    auto commands = std::make_shared<FakeDisplayCommands>();
    // Seeding the cache with scopedTrees alone sets up both outcomes: the empty request below is
    // covered by it, the scopedQuiescence request is not.
    commands->cache.record(BridgeAXDisplayInventory{false, false, false, {{QStringLiteral("A"), 7}}},
                           DEVurazeDisplayCapabilities{DEVurazeDisplayCapabilities::scopedTrees});
    auto transport = std::make_shared<UnreachableGuest>();
    EXPECT_EQ(testsupport::runTask(DisplayIdentityLookups::accessibilityID(commands, displayA(), transport, {}, 1, {})), 7u);
    EXPECT_EQ(transport->sends, 0);
    EXPECT_EQ(failureOf<DEVurazeError>(DisplayIdentityLookups::accessibilityID(
                                           commands, displayA(), transport,
                                           DEVurazeDisplayCapabilities{DEVurazeDisplayCapabilities::scopedQuiescence}, 1, {}))
                  .message(),
              QStringLiteral("The devuraze guest failed: unreachable"))
        << "a capability not verified sends the request";
    EXPECT_EQ(transport->sends, 1);
    // The guest's failure ends the lookup before the display report is read, so the count stays at
    // 0.
    EXPECT_EQ(commands->reads, 0) << "nothing was confirmed";
}
