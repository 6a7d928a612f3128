/*
 * Feeds tables of roadmap inputs to RoadmapStatusBarState::of and compares the returned state with
 * expected values, without building a widget. Each row holds both the inputs and the expectations,
 * and the parameterized test turns its items into a Roadmap and an optional set of glyph images
 * before the call. A separate plain test pins the rule for Roadmap::workingItem, which the rows
 * depend on whenever no milestone is named as being worked on.
 */
#include "Screens/Roadmap/RoadmapStatusBarState.h"

#include "Support/RoadmapFiles.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

// The rows fill this aggregate by position, so adding, removing or moving a field means changing
// every row below. Neighbouring bools would swap without a compile error.
struct BarCase {
    const char* name;
    std::vector<RoadmapItem> items;
    bool isProcessing;
    // May name an item that is not in the list, as "gone" does in one row. The bar then falls back
    // to the roadmap's own working item.
    std::optional<QString> workingItemID;
    // A whole item rather than an id, because the title "Finished: Sign in" is built from it. Its
    // status need not be done yet.
    std::optional<RoadmapItem> finishedItem;
    // Gives every item an image or none of them; no row mixes the two.
    bool hasGlyph;
    // Expected:
    RoadmapStatusBarState::Badge badge;
    // Expected only when work is running, the working id matches an item and nothing has just
    // finished.
    bool showsSpinner;
    const char* title;
    bool hasHint;
    // In every row this is true exactly when the accessory is none, so the chevron and the button
    // never share the bar.
    bool showsChevron;
    RoadmapStatusBarState::Accessory accessory;
    RoadmapStatusBarState::Tint tint;
    // Counts the items whose own status is done. A finished item still marked otherwise adds
    // nothing, hence 0 in FinishedButNotYetMarkedDone.
    qsizetype finishedCount;
};

class RoadmapStatusBarStateTest : public ::testing::TestWithParam<BarCase> { };

const RoadmapItem login = roadmapTicket(QStringLiteral("a1"), QStringLiteral("Sign in"));
const RoadmapItem feed = roadmapTicket(QStringLiteral("b2"), QStringLiteral("Feed"));
// Has the same id "a1" as login and loginDone; only the status differs.
const RoadmapItem loginBuilding = tests::withStatus(login, RoadmapItemStatus::inProgress);
const RoadmapItem loginDone = tests::withStatus(login, RoadmapItemStatus::done);
const RoadmapItem feedDone = tests::withStatus(feed, RoadmapItemStatus::done);

// ResumesTheMilestoneInProgress shows how the inputs rank: feed comes first and is named by the
// working id, but nothing is processing, so the id is ignored and the item in progress, "Sign in",
// supplies the title with a resume button. The closing lambda turns each row's name into the test
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    States, RoadmapStatusBarStateTest,
    ::testing::Values(
        BarCase{"WorkingOnAMilestone", {login, feed}, true, QStringLiteral("b2"), std::nullopt, true, RoadmapStatusBarState::Badge::glyph,
                true, "Feed", true, true, RoadmapStatusBarState::Accessory::none, RoadmapStatusBarState::Tint::orange, 0},
        BarCase{"WorkingWithoutAGlyph", {login, feed}, true, QStringLiteral("b2"), std::nullopt, false, RoadmapStatusBarState::Badge::map,
                true, "Feed", true, true, RoadmapStatusBarState::Accessory::none, RoadmapStatusBarState::Tint::orange, 0},
        BarCase{"BusyWithOtherWork", {login, feed}, true, std::nullopt, std::nullopt, true, RoadmapStatusBarState::Badge::glyph, false,
                "Sign in", true, true, RoadmapStatusBarState::Accessory::none, RoadmapStatusBarState::Tint::none, 0},
        BarCase{"WorkingOnARemovedMilestone", {loginBuilding, feed}, true, QStringLiteral("gone"), std::nullopt, true,
                RoadmapStatusBarState::Badge::glyph, false, "Sign in", true, true, RoadmapStatusBarState::Accessory::none, RoadmapStatusBarState::Tint::none, 0},
        BarCase{"ReadyForThePendingMilestone", {loginDone, feed}, false, std::nullopt, std::nullopt, true,
                RoadmapStatusBarState::Badge::glyph, false, "Feed", true, false, RoadmapStatusBarState::Accessory::go, RoadmapStatusBarState::Tint::none, 1},
        BarCase{"ResumesTheMilestoneInProgress", {feed, loginBuilding}, false, QStringLiteral("b2"), std::nullopt, false,
                RoadmapStatusBarState::Badge::map, false, "Sign in", true, false, RoadmapStatusBarState::Accessory::resume, RoadmapStatusBarState::Tint::none, 0},
        BarCase{"JustFinished", {loginDone, feed}, true, QStringLiteral("a1"), loginDone, true, RoadmapStatusBarState::Badge::checkmark,
                false, "Finished: Sign in", false, false, RoadmapStatusBarState::Accessory::tryIt, RoadmapStatusBarState::Tint::green, 1},
        BarCase{"FinishedButNotYetMarkedDone", {login, feed}, false, std::nullopt, login, true, RoadmapStatusBarState::Badge::checkmark,
                false, "Finished: Sign in", false, false, RoadmapStatusBarState::Accessory::tryIt, RoadmapStatusBarState::Tint::green, 0},
        BarCase{"RoadmapDone", {loginDone, feedDone}, false, std::nullopt, std::nullopt, false, RoadmapStatusBarState::Badge::checkmark,
                false, "Roadmap finished", false, false, RoadmapStatusBarState::Accessory::moreIdeas, RoadmapStatusBarState::Tint::green, 2},
        BarCase{"RoadmapDoneWhileTheAgentWorks", {loginDone, feedDone}, true, std::nullopt, std::nullopt, false,
                RoadmapStatusBarState::Badge::checkmark, false, "Roadmap finished", false, true, RoadmapStatusBarState::Accessory::none,
                RoadmapStatusBarState::Tint::green, 2},
        BarCase{"EmptyRoadmap", {}, false, std::nullopt, std::nullopt, false, RoadmapStatusBarState::Badge::map, false, "", false, true,
                RoadmapStatusBarState::Accessory::none, RoadmapStatusBarState::Tint::none, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RoadmapStatusBarStateTest, ShowsWhatItsInputsSay)
{
    const BarCase& bar = GetParam();
    const Roadmap roadmap = roadmapOf(bar.items);
    QHash<QString, QImage> glyphs;
    if (bar.hasGlyph) {
        // The pixels are left unset, since the checks below ask only which badge is chosen, not
        // how it looks.
        for (const RoadmapItem& item : bar.items)
            glyphs.insert(item.id, QImage(8, 8, QImage::Format_ARGB32));
    }
    const RoadmapStatusBarState state = RoadmapStatusBarState::of({roadmap, glyphs, bar.isProcessing, bar.workingItemID, bar.finishedItem});

    EXPECT_EQ(state.badge, bar.badge);
    EXPECT_EQ(state.showsSpinner, bar.showsSpinner);
    EXPECT_EQ(state.title, QString::fromUtf8(bar.title));
    EXPECT_EQ(state.hint.has_value(), bar.hasHint);
    if (bar.hasHint) {
        EXPECT_EQ(*state.hint, QStringLiteral("Tap to view more."));
    }
    EXPECT_EQ(state.showsChevron, bar.showsChevron);
    EXPECT_EQ(state.accessory, bar.accessory);
    EXPECT_EQ(state.tint, bar.tint);
    EXPECT_EQ(state.finishedCount, bar.finishedCount);
    EXPECT_EQ(state.itemCount, qsizetype(bar.items.size()));
    // Derived instead of stored in the row. Only WorkingOnAMilestone yields true:
    // WorkingWithoutAGlyph is orange as well, but its badge is the map.
    EXPECT_EQ(state.isGlyphOrange, bar.badge == RoadmapStatusBarState::Badge::glyph && bar.tint == RoadmapStatusBarState::Tint::orange);
}

// A plain TEST, so it runs once and not once for each row.
TEST(RoadmapStatusBarStateTest, TheWorkingItemIsTheOneInProgressElseTheFirstNotDone)
{
    // The item in progress wins although feed, which is not done, stands before it; taking the
    // first item not done would give "b2".
    EXPECT_EQ(roadmapOf({loginDone, feed, loginBuilding}).workingItem()->id, login.id);
    EXPECT_EQ(roadmapOf({loginDone, feed}).workingItem()->id, feed.id);
    // With everything done there is no working item, the same answer as for an empty roadmap. The
    // bar has to tell those two cases apart by other means.
    EXPECT_EQ(roadmapOf({loginDone, feedDone}).workingItem(), std::nullopt);
    EXPECT_EQ(roadmapOf({}).workingItem(), std::nullopt);
}

} // namespace
} // namespace vosk::testing
