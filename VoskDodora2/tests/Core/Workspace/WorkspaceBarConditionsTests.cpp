/*
 * Checks which bars stand above the composer for a given snapshot of the workspace. A bar shows
 * when its store holds it, when the chat has room and when the keyboard is down or the bar ignores
 * the keyboard. Two tables cover the room and the single bars, and further tests cover all bars at
 * once, none at all and counts below one. The checks are functions of a snapshot, so each test
 * builds its own and changes single fields between calls.
 */
#include "Core/Workspace/WorkspaceBarConditions.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_bar_conditions_tests {
namespace {

namespace Conditions = WorkspaceBarConditions;
using Bar = WorkspaceBar;

// Every store holds its bar at once.
WorkspaceBarSnapshot everyBarHolds()
{
    // The fields for the layout and the keyboard keep their defaults, which leave the chat
    // uncovered. The test that expects all bars at once depends on that.
    WorkspaceBarSnapshot snapshot;
    snapshot.isAllowanceUsedUp = true;
    snapshot.hasModelLimitBar = true;
    snapshot.requiresVoskSignIn = true;
    snapshot.requiresGitHubSignIn = true;
    snapshot.hasIntegrationNeedingSignIn = true;
    snapshot.missingKeyCount = 2;
    snapshot.hasRunBar = true;
    snapshot.changedFileCount = 3;
    snapshot.hasRoadmapToShow = true;
    snapshot.hasInstallLink = true;
    snapshot.hasIntegrationQuestion = true;
    snapshot.hasIntegrationOffer = true;
    snapshot.hasAccessRequest = true;
    return snapshot;
}

struct RoomCase {
    const char* name;
    bool isSideBySide;
    bool showSimulator;
    bool isBrowserOverlayPresented;
    bool hasRoom;
};

class BarRoom : public ::testing::TestWithParam<RoomCase> {};

// Room means side by side, or neither the simulator nor the browser showing. The same answer has
// to come through the direct call, the hidden model limit switch, the composer accessories and the
// list of bars.
TEST_P(BarRoom, NeedsSideBySideOrNoRuntimeLayerOverTheChat)
{
    const RoomCase& row = GetParam();
    EXPECT_EQ(Conditions::hasRoom(row.isSideBySide, row.showSimulator, row.isBrowserOverlayPresented), row.hasRoom);
    WorkspaceBarSnapshot snapshot = everyBarHolds();
    snapshot.isSideBySide = row.isSideBySide;
    snapshot.showSimulator = row.showSimulator;
    snapshot.isBrowserOverlayPresented = row.isBrowserOverlayPresented;
    // Hidden is the opposite of having room here because the keyboard is down. With the keyboard
    // up the switch is hidden even when there is room.
    EXPECT_EQ(Conditions::isModelLimitSwitchHidden(snapshot), !row.hasRoom);
    EXPECT_EQ(Conditions::hasComposerAccessories(snapshot), row.hasRoom);
    // Every store holds its bar, so room is the only thing that can empty the list: it is either
    // complete or has nothing in it.
    if (row.hasRoom)
        EXPECT_EQ(Conditions::shownBars(snapshot).size(), qsizetype(workspaceBarOrder.size()));
    else
        EXPECT_TRUE(Conditions::shownBars(snapshot).isEmpty()) << "no bar shows over a covered chat";
}

// Three compact rows have a layer over the chat and get no room. The same layers shown side by
// side leave the chat its place, so those rows do.
INSTANTIATE_TEST_SUITE_P(
    Table, BarRoom,
    ::testing::Values(RoomCase{"plainCompactChat", false, false, false, true},
                      RoomCase{"compactUnderTheSimulator", false, true, false, false},
                      RoomCase{"compactUnderTheBrowser", false, false, true, false},
                      RoomCase{"compactUnderBoth", false, true, true, false},
                      RoomCase{"sideBySideBesideTheSimulator", true, true, false, true},
                      RoomCase{"sideBySideBesideTheBrowser", true, false, true, true},
                      RoomCase{"sideBySideAlone", true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One store holding its bar at a time: the bar it shows, and whether the
// keyboard hides it.
struct SingleBarCase {
    const char* name;
    // Sets the one field that makes the bar appear. A plain function pointer is enough, as the
    // lambdas in the table capture nothing.
    void (*hold)(WorkspaceBarSnapshot&);
    Bar bar;
    bool staysWithKeyboard;
};

class SingleBar : public ::testing::TestWithParam<SingleBarCase> {};

TEST_P(SingleBar, ShowsOnlyItsOwnBarAndStepsAsideForTheKeyboardUnlessItWaitsOnThePerson)
{
    const SingleBarCase& row = GetParam();
    // Starts from defaults for each row, so the list of exactly one bar also proves that no field
    // brings up a second bar.
    WorkspaceBarSnapshot snapshot;
    row.hold(snapshot);
    EXPECT_EQ(Conditions::shownBars(snapshot), QList<Bar>{row.bar});
    EXPECT_TRUE(Conditions::hasComposerAccessories(snapshot));
    EXPECT_EQ(Conditions::ignoresKeyboard(row.bar), row.staysWithKeyboard);

    // The list loses the bar unless it ignores the keyboard, but the accessories stay present.
    // They depend on the bars held and the room, not on what shows at the moment.
    snapshot.isKeyboardVisible = true;
    EXPECT_EQ(Conditions::shownBars(snapshot), row.staysWithKeyboard ? QList<Bar>{row.bar} : QList<Bar>{});
    EXPECT_TRUE(Conditions::hasComposerAccessories(snapshot)) << "the keyboard only hides the bar for the moment";

    snapshot.isKeyboardVisible = false;
    // The layout is compact by default, so the simulator covers the chat. That removes even the
    // bars that stay with the keyboard.
    snapshot.showSimulator = true;
    EXPECT_TRUE(Conditions::shownBars(snapshot).isEmpty());
    EXPECT_FALSE(Conditions::hasComposerAccessories(snapshot));
}

// The two counts are set to 1, the smallest value that holds a bar. Only the question, the offer
// and the access request stay with the keyboard.
INSTANTIATE_TEST_SUITE_P(
    Table, SingleBar,
    ::testing::Values(
        SingleBarCase{"allowance", [](WorkspaceBarSnapshot& s) { s.isAllowanceUsedUp = true; }, Bar::allowanceUsedUp, false},
        SingleBarCase{"modelLimit", [](WorkspaceBarSnapshot& s) { s.hasModelLimitBar = true; }, Bar::modelLimitSwitch, false},
        SingleBarCase{"appAccount", [](WorkspaceBarSnapshot& s) { s.requiresVoskSignIn = true; }, Bar::appAccountSignIn, false},
        SingleBarCase{"gitHub", [](WorkspaceBarSnapshot& s) { s.requiresGitHubSignIn = true; }, Bar::gitHubSignIn, false},
        SingleBarCase{"integrationSignIn", [](WorkspaceBarSnapshot& s) { s.hasIntegrationNeedingSignIn = true; },
                      Bar::integrationSignIn, false},
        SingleBarCase{"oneMissingKey", [](WorkspaceBarSnapshot& s) { s.missingKeyCount = 1; }, Bar::missingAPIKeys, false},
        SingleBarCase{"runBar", [](WorkspaceBarSnapshot& s) { s.hasRunBar = true; }, Bar::localRun, false},
        SingleBarCase{"oneChangedFile", [](WorkspaceBarSnapshot& s) { s.changedFileCount = 1; }, Bar::uncommittedChanges,
                      false},
        SingleBarCase{"roadmap", [](WorkspaceBarSnapshot& s) { s.hasRoadmapToShow = true; }, Bar::roadmapStatus, false},
        SingleBarCase{"installLink", [](WorkspaceBarSnapshot& s) { s.hasInstallLink = true; }, Bar::installLink, false},
        SingleBarCase{"question", [](WorkspaceBarSnapshot& s) { s.hasIntegrationQuestion = true; },
                      Bar::integrationQuestion, true},
        SingleBarCase{"offer", [](WorkspaceBarSnapshot& s) { s.hasIntegrationOffer = true; }, Bar::integrationOffer, true},
        SingleBarCase{"accessRequest", [](WorkspaceBarSnapshot& s) { s.hasAccessRequest = true; }, Bar::accessRequest,
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceBarConditions, EveryBarAtOnceStandsInTheFixedOrderFromTheAllowanceToTheAccessRequest)
{
    const QList<Bar> shown = Conditions::shownBars(everyBarHolds());
    // A number written out on purpose next to the comparison with workspaceBarOrder: a bar added
    // to that order also needs a field in everyBarHolds and a new count here.
    ASSERT_EQ(shown.size(), 13);
    EXPECT_EQ(shown.front(), Bar::allowanceUsedUp);
    EXPECT_EQ(shown.back(), Bar::accessRequest);
    EXPECT_EQ(shown, QList<Bar>(workspaceBarOrder.begin(), workspaceBarOrder.end()));
}

TEST(WorkspaceBarConditions, WithTheKeyboardUpOnlyTheQuestionOfferAndAccessRequestRemain)
{
    WorkspaceBarSnapshot snapshot = everyBarHolds();
    snapshot.isKeyboardVisible = true;
    // The three that are left keep their order from the full list.
    EXPECT_EQ(Conditions::shownBars(snapshot),
              (QList<Bar>{Bar::integrationQuestion, Bar::integrationOffer, Bar::accessRequest}));
    EXPECT_TRUE(Conditions::isModelLimitSwitchHidden(snapshot));
}

TEST(WorkspaceBarConditions, NoStoreHoldingABarLeavesTheStackEmptyAndTheModelLimitSlotPresent)
{
    // Nothing is set, so there is room and no keyboard, but no store holds a bar.
    const WorkspaceBarSnapshot nothing;
    EXPECT_TRUE(Conditions::shownBars(nothing).isEmpty());
    EXPECT_FALSE(Conditions::hasComposerAccessories(nothing));
    // isShown answers true for this bar although its store holds nothing, while shownBars leaves
    // it out. Being shown and being held are therefore separate questions for the model limit
    // switch.
    EXPECT_TRUE(Conditions::isShown(Bar::modelLimitSwitch, nothing)) << "the slot decides itself";
    EXPECT_FALSE(Conditions::isModelLimitSwitchHidden(nothing));
}

TEST(WorkspaceBarConditions, CountsBelowOneHoldNoBar)
{
    WorkspaceBarSnapshot snapshot;
    snapshot.missingKeyCount = 0;
    snapshot.changedFileCount = 0;
    EXPECT_FALSE(Conditions::holds(Bar::missingAPIKeys, snapshot));
    EXPECT_FALSE(Conditions::holds(Bar::uncommittedChanges, snapshot));
    // A negative count must behave like zero, so the test for a held bar has to be at least one
    // and not merely different from zero.
    snapshot.missingKeyCount = -1;
    snapshot.changedFileCount = -1;
    EXPECT_TRUE(Conditions::shownBars(snapshot).isEmpty());
}

} // namespace
} // namespace vosk::workspace_bar_conditions_tests
