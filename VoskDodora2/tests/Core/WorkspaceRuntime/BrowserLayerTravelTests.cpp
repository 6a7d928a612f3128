/*
 * Checks the geometry of the browser layer: how far it travels for a given width, where it rests,
 * when a drag completes and where the layer sits during one. Offset 0 is the presented place and
 * the full travel is off screen. The drag tests use a travel of 384, which a 400-point workspace
 * gives.
 */
#include "Core/WorkspaceRuntime/BrowserLayerTravel.h"

#include <gtest/gtest.h>

#include <vector>

namespace vosk::browser_layer_travel_tests {
namespace {

using namespace BrowserLayerTravel;

TEST(BrowserLayerTravel, TravelLeavesTheTabStripAndNeverFallsUnderOnePoint)
{
    struct Case {
        double width;
        double travel;
    };
    // Travel is the width less 16, but at least 1: 400 gives 384, while 16.5 would give 0.5 and 0
    // would give -16, so both become 1.
    const std::vector<Case> cases{{400, 384}, {17, 1}, {16.5, 1}, {10, 1}, {0, 1}, {1000, 984}};
    for (const Case& row : cases)
        EXPECT_DOUBLE_EQ(travel(row.width), row.travel) << row.width;
}

TEST(BrowserLayerTravel, TheLayerRestsAtItsLiveOffsetWhileMovingElsePresentedOrOffScreen)
{
    struct Case {
        Resting resting;
        double offset;
    };
    // The fields are isMoving, the live offset, isPresented and the width. A live offset counts
    // only while moving: 123 is ignored in the third and fourth rows.
    const std::vector<Case> cases{
        {{true, 123, false, 400}, 123},
        {{true, 50, true, 400}, 50},
        {{false, 123, true, 400}, 0},
        {{false, 123, false, 400}, 384},
        // A narrow layout still rests the layer a point off its presented place.
        {{false, 0, false, 10}, 1},
        {{false, 0, false, 0}, 1},
    };
    for (const Case& row : cases)
        EXPECT_DOUBLE_EQ(restingOffset(row.resting), row.offset)
            << row.resting.isMoving << row.resting.isPresented << row.resting.workspaceWidth;
}

TEST(BrowserLayerTravel, PullsAndDismissalsCompletePastAThirdOrAPredictedSixTenths)
{
    // A 400-point workspace: travel 384, a third 128, six tenths 230.4.
    const double layerTravel = travel(400);
    struct Case {
        double distance;
        double predicted;
        bool completes;
    };
    // Both limits are strict. A distance of 128 doesn't complete but 129 does; at 120 a prediction
    // of 231 passes 230.4 and 230 does not.
    const std::vector<Case> cases{
        {129, 129, true},
        {128, 128, false},
        {120, 231, true},
        {120, 230, false},
        {100, 200, false},
        {100, 150, false},
        {130, 130, true},
        {0, 0, false},
        // A fling the other way never completes.
        {-200, -300, false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(dismissCloses(row.distance, row.predicted, layerTravel), row.completes)
            << row.distance << " " << row.predicted;
        // A pull runs the other way, so its values are negated and must complete in the same rows.
        EXPECT_EQ(pullPresents(-row.distance, -row.predicted, layerTravel), row.completes)
            << row.distance << " " << row.predicted;
    }
}

TEST(BrowserLayerTravel, ThePulledLayerFollowsTheFingerAndTheSwipedLayerStaysWithinTheTravel)
{
    struct Case {
        double translation;
        double pulled;
        double swiped;
    };
    // The pulled offset is 384 plus the translation and the swiped offset is the translation
    // itself, both held within 0 to 384. So -100 pulls to 284, and the same drag leaves a swipe at
    // 0.
    const std::vector<Case> cases{
        {0, 384, 0},
        {-100, 284, 0},
        {-384, 0, 0},
        // Past the presented position the layer stops there.
        {-500, 0, 0},
        {40, 384, 40},
        {500, 384, 384},
    };
    for (const Case& row : cases) {
        EXPECT_DOUBLE_EQ(pulledOffset(row.translation, 384), row.pulled) << row.translation;
        EXPECT_DOUBLE_EQ(swipedOffset(row.translation, 384), row.swiped) << row.translation;
    }
}

} // namespace
} // namespace vosk::browser_layer_travel_tests
