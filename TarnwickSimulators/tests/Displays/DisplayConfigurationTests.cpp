/*
 * Feeds hand-made display reports to a DisplayConfigurationTracker and checks the configurations
 * that come out. A report is wrapped in a DisplayRead with a sequence number, and the tracker
 * answers with a generation number, a display list, an active display and a phase. The tracker
 * remembers the last settled configuration, so the order of the calls within a test decides the
 * result, and table cases use a new tracker so that they do not influence one another. The last
 * tests ask a configuration for its active display and compare the exact error text when there is
 * none to give.
 */
#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;
using ActiveDisplay = SimulatorDisplayConfiguration::ActiveDisplay;

namespace {

// The baseline is an active, upright display of 1170 x 2532 at scale 3 with both flags set. Tests
// copy it and change one property, so a difference in the result can be put down to that property.
SimulatorDisplay trackedDisplay(QString uniqueID, SimulatorDisplayActivity activity = SimulatorDisplayActivity::active)
{
    return {std::move(uniqueID), QStringLiteral("Screen"), activity, true, true, QRectF(0, 0, 1170, 2532), 3,
            SimulatorDisplayRotation::upright};
}

// Takes the tracker's next sequence number, so the report counts as newer than those already
// recorded. A failed report comes out of this call as an exception.
SimulatorDisplayConfiguration recordedConfiguration(DisplayConfigurationTracker& tracker, SimulatorDisplayReport report)
{
    return tracker.configuration(DisplayRead{tracker.nextSequence(), std::move(report)});
}

// Catches just the given Error type. An exception of another type escapes and fails the test, so a
// match proves the error's type as well as its text. When nothing is thrown the result is a marker
// text that no expected message equals.
template<class Error>
QString activeDisplayFailure(const SimulatorDisplayConfiguration& configuration)
{
    try {
        configuration.activeDisplay();
    } catch (const Error& error) {
        return error.errorDescription();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

TEST(DisplayConfigurationTracker, GenerationChangesOnlyWhenTheTargetsChange)
{
    DisplayConfigurationTracker tracker;
    const SimulatorDisplayReport first = SimulatorDisplayReport::displays({trackedDisplay("A")});
    // The first settled report gets generation 1, and recording the identical report again must
    // not advance it, although the second read has a higher sequence number.
    EXPECT_EQ(recordedConfiguration(tracker, first).generation, 1u);
    EXPECT_EQ(recordedConfiguration(tracker, first).generation, 1u);

    SimulatorDisplay renamed = trackedDisplay("A");
    // Name and primary flag do not belong to what identifies a target, so changing both leaves the
    // generation at 1.
    renamed.name = QStringLiteral("Renamed");
    renamed.isPrimary = false;
    EXPECT_EQ(recordedConfiguration(tracker, SimulatorDisplayReport::displays({renamed})).generation, 1u);

    struct Change {
        const char* name;
        std::vector<SimulatorDisplay> displays;
    };
    SimulatorDisplay rotated = trackedDisplay("A");
    rotated.rotation = SimulatorDisplayRotation::clockwise;
    SimulatorDisplay rescaled = trackedDisplay("A");
    rescaled.scale = 2;
    SimulatorDisplay external = trackedDisplay("A");
    external.isIntegrated = false;
    // Every entry differs from the first report in one respect that does count as a new target,
    // including an added display that is inactive.
    const std::vector<Change> changes = {
        {"rotation", {rotated}},
        {"scale", {rescaled}},
        {"activity", {trackedDisplay("A", SimulatorDisplayActivity::inactive)}},
        {"integration", {external}},
        {"added display", {trackedDisplay("A"), trackedDisplay("B", SimulatorDisplayActivity::inactive)}},
    };
    for (const Change& change : changes) {
        // With a new tracker per case, the baseline gives generation 1 and the change gives 2. A
        // shared tracker would keep counting up, and the expected number would depend on the
        // position in the table.
        DisplayConfigurationTracker fresh;
        recordedConfiguration(fresh, first);
        EXPECT_EQ(recordedConfiguration(fresh, SimulatorDisplayReport::displays(change.displays)).generation, 2u) << change.name;
    }
}

TEST(DisplayConfigurationTracker, AStaleReadGetsTheNewestOutcome)
{
    DisplayConfigurationTracker tracker;
    // The sequence numbers are set by hand to imitate reads that finish out of order: number 5 is
    // recorded first, and number 4 arrives after it.
    const auto newer = tracker.record(DisplayRead{5, SimulatorDisplayReport::displays({trackedDisplay("A")})});
    const auto stale = tracker.record(DisplayRead{4, SimulatorDisplayReport::displays({trackedDisplay("B"), trackedDisplay("C")})});
    // The late read is answered with the outcome of read 5, so its caller sees display A and not B
    // and C. std::get also throws if an outcome holds something other than a configuration, which
    // would fail the test.
    EXPECT_EQ(std::get<SimulatorDisplayConfiguration>(stale.outcome), std::get<SimulatorDisplayConfiguration>(newer.outcome));
    EXPECT_EQ(stale.resolution, newer.resolution);
    EXPECT_EQ(tracker.latest()->displays.front().uniqueID, QStringLiteral("A"));
}

TEST(DisplayConfigurationTracker, TransitionsKeepTheSettledConfiguration)
{
    DisplayConfigurationTracker tracker;
    // With nothing settled yet there is no earlier configuration to keep, so the transition yields
    // an empty display list and an unresolved active display, and latest() stays empty.
    const SimulatorDisplayConfiguration early = recordedConfiguration(tracker, SimulatorDisplayReport::transitioning(std::nullopt));
    EXPECT_EQ(early.generation, 1u);
    EXPECT_TRUE(early.displays.empty());
    EXPECT_EQ(early.active, ActiveDisplay::unresolved());
    EXPECT_FALSE(early.phase.settled);
    EXPECT_FALSE(tracker.latest().has_value());

    // Three different displays in a row take the generation through 1, 2 and 3. The early
    // transition reported generation 1 without using it up; otherwise C would arrive at 4.
    recordedConfiguration(tracker, SimulatorDisplayReport::displays({trackedDisplay("A")}));
    recordedConfiguration(tracker, SimulatorDisplayReport::displays({trackedDisplay("B")}));
    const SimulatorDisplayConfiguration settled =
        recordedConfiguration(tracker, SimulatorDisplayReport::displays({trackedDisplay("C")}));
    EXPECT_EQ(settled.generation, 3u);
    // The incoming display D shows up in the phase alone. Generation, displays and active display
    // are still those of C, so a consumer keeps a usable picture while the layout moves.
    const SimulatorDisplayConfiguration moving =
        recordedConfiguration(tracker, SimulatorDisplayReport::transitioning(trackedDisplay("D")));
    EXPECT_EQ(moving.generation, 3u);
    EXPECT_EQ(moving.displays, settled.displays);
    EXPECT_EQ(moving.active, settled.active);
    EXPECT_EQ(moving.phase, SimulatorDisplayConfiguration::Phase::transitioning(trackedDisplay("D")));
    // latest() holds the settled configuration, not the transitioning one that was returned last.
    EXPECT_EQ(tracker.latest(), settled);
    // The active field still names C here, yet activeDisplay() throws, because the phase is
    // checked as well as the stored display.
    EXPECT_EQ(activeDisplayFailure<SimulatorDisplayError>(moving),
              QStringLiteral("Simulator display is still changing: layout has moved to a display that is not lit yet"));
}

TEST(DisplayConfigurationTracker, AFailedReportChangesNothing)
{
    DisplayConfigurationTracker tracker;
    recordedConfiguration(tracker, SimulatorDisplayReport::displays({trackedDisplay("A")}));
    const SimulatorCoreDeviceError failure = SimulatorCoreDeviceError::timedOut();
    // The error carried inside the report is thrown to the caller, and the display recorded before
    // it remains the latest.
    EXPECT_THROW(recordedConfiguration(tracker, SimulatorDisplayReport::failed(failure)), SimulatorCoreDeviceError);
    EXPECT_EQ(tracker.latest()->displays.front().uniqueID, QStringLiteral("A"));
}

TEST(DisplayConfigurationTracker, ActiveDisplayFollowsTheResolution)
{
    struct Case {
        const char* name;
        SimulatorDisplayReport report;
        ActiveDisplay expected;
    };
    // An activity of unknown is kept apart from inactive: a sole inactive display is still
    // identified as the active one, while a sole unknown display gives unknown.
    SimulatorDisplay unknown = trackedDisplay("U", SimulatorDisplayActivity::unknown);
    const SimulatorDisplayGeometry legacyGeometry{QRectF(0, 0, 750, 1334), 2, SimulatorDisplayRotation::upright};
    // Two active displays and an empty list both end as unresolved. Legacy geometries have no
    // identity, so one of them gives unidentified, and two cannot be told apart and give unknown.
    const std::vector<Case> cases = {
        {"sole inactive", SimulatorDisplayReport::displays({trackedDisplay("A", SimulatorDisplayActivity::inactive)}),
         ActiveDisplay::identified(trackedDisplay("A", SimulatorDisplayActivity::inactive))},
        {"one active of two", SimulatorDisplayReport::displays({trackedDisplay("A"), trackedDisplay("B", SimulatorDisplayActivity::inactive)}),
         ActiveDisplay::identified(trackedDisplay("A"))},
        {"two active", SimulatorDisplayReport::displays({trackedDisplay("A"), trackedDisplay("B")}), ActiveDisplay::unresolved()},
        {"unknown activity", SimulatorDisplayReport::displays({unknown}), ActiveDisplay::unknown()},
        {"one legacy geometry", SimulatorDisplayReport::legacy({legacyGeometry}), ActiveDisplay::unidentified(legacyGeometry)},
        {"two legacy geometries", SimulatorDisplayReport::legacy({legacyGeometry, legacyGeometry}), ActiveDisplay::unknown()},
        {"no displays", SimulatorDisplayReport::displays({}), ActiveDisplay::unresolved()},
    };
    for (const Case& c : cases) {
        DisplayConfigurationTracker tracker;
        EXPECT_EQ(recordedConfiguration(tracker, c.report).active, c.expected) << c.name;
    }
}

TEST(SimulatorDisplayConfiguration, ActiveDisplayAndGeometryExplainTheirFailures)
{
    DisplayConfigurationTracker tracker;
    // Two active integrated displays leave no single answer, and the message lists the identifiers
    // of both.
    const SimulatorDisplayConfiguration ambiguous =
        recordedConfiguration(tracker, SimulatorDisplayReport::displays({trackedDisplay("A"), trackedDisplay("B")}));
    EXPECT_EQ(activeDisplayFailure<SimulatorDisplayError>(ambiguous),
              QStringLiteral("Simulator currently reports multiple active integrated displays: A, B"));

    const SimulatorDisplayGeometry legacyGeometry{QRectF(0, 0, 750, 1334), 2, SimulatorDisplayRotation::upright};
    DisplayConfigurationTracker legacyTracker;
    const SimulatorDisplayConfiguration legacy = recordedConfiguration(legacyTracker, SimulatorDisplayReport::legacy({legacyGeometry}));
    // A legacy report still answers activeGeometry(). Asking for the display itself fails with
    // SimulatorDisplayInteractionError, a different type from the ambiguous and dark cases.
    EXPECT_EQ(legacy.activeGeometry(), legacyGeometry);
    EXPECT_EQ(activeDisplayFailure<SimulatorDisplayInteractionError>(legacy),
              QStringLiteral("Simulator does not support an identified integrated display"));

    // Two inactive displays are needed here, because a sole inactive one would be accepted as the
    // active display.
    DisplayConfigurationTracker darkTracker;
    const SimulatorDisplayConfiguration dark = recordedConfiguration(
        darkTracker, SimulatorDisplayReport::displays({trackedDisplay("A", SimulatorDisplayActivity::inactive),
                                                       trackedDisplay("B", SimulatorDisplayActivity::inactive)}));
    EXPECT_EQ(activeDisplayFailure<SimulatorDisplayError>(dark), QStringLiteral("Simulator currently reports no active integrated display"));
}
