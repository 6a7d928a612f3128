/*
 * Drives ColumnDividerDrag, the arithmetic behind a column divider, without any widget. A press
 * records the pointer, each move is given the current column and returns a width or nothing, and a
 * release ends the drag. The width at the start of a drag is kept inside the object, so the caller
 * may store each result back into its column between moves. The accessibility steps and the spoken
 * value are static functions that need no drag.
 */
#include "Views/Controls/ColumnDividerDrag.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vosk::testing {
namespace {

using Column = ColumnDividerDrag::Column;

// Shared by all the columns here, so results outside 320 to 560 come back as one of those bounds.
const ColumnWidthRange listRange{320, 560};

// The last value in each column tells whether it grows leftward, which reverses the sign of the
// horizontal movement: from 500 points wide, 100 to the right gives 400.
struct DragCase {
    const char* name;
    Column column;
    // Pointer positions after the press at (500, 300); the expected report
    // after each, none while it is not yet a drag.
    std::vector<std::pair<QPointF, std::optional<double>>> moves;
};

TEST(ColumnDividerDragTests, ReportsTheStartWidthMovedByTheDragAndHeldToTheRange)
{
    const DragCase cases[] = {
        {"100 toward the trailing side", {400, listRange, false}, {{{600, 300}, 500}}},
        {"100 toward the trailing side, growing leftward", {500, listRange, true}, {{{600, 300}, 400}}},
        {"growing leftward, 50 toward the leading side", {400, listRange, true}, {{{450, 300}, 450}}},
        {"vertical movement changes nothing", {400, listRange, false}, {{{500, 380}, 400}}},
        {"under 2 points is not a drag", {400, listRange, false}, {{{501, 301}, std::nullopt}, {{501.9, 300}, std::nullopt}}},
        {"2 points starts it, measured from the press", {400, listRange, false}, {{{501, 300}, std::nullopt}, {{502, 300}, 402}}},
        {"past the upper bound gives the bound", {400, listRange, false}, {{{900, 300}, 560}}},
        {"past the lower bound gives the bound", {400, listRange, false}, {{{100, 300}, 320}}},
    };
    for (const DragCase& test : cases) {
        // A fresh object for each row, so no press or start width carries over.
        ColumnDividerDrag drag;
        // A press returns no width and is not given the column, so the start width can only come
        // from a later move.
        drag.press({500, 300});
        for (const auto& [position, expected] : test.moves)
            EXPECT_EQ(drag.move(position, test.column), expected) << test.name << " at " << position.x();
    }
}

TEST(ColumnDividerDragTests, TheStartWidthIsTakenOncePerDragSoComingBackFromBeyondABoundResumesFromIt)
{
    ColumnDividerDrag drag;
    Column column{400, listRange, false};
    drag.press({500, 300});
    // The pointer is 300 to the right, so 400 + 300 = 700 is held to 560. The result is
    // dereferenced directly, which is valid because the movement is well over 2 points.
    column.width = *drag.move({800, 300}, column);
    EXPECT_EQ(column.width, 560);
    column.width = *drag.move({550, 300}, column);
    EXPECT_EQ(column.width, 450) << "400 + 50, not 560 - 250";
    EXPECT_TRUE(drag.isDragging());

    drag.release();
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.move({700, 300}, column), std::nullopt) << "no press, no drag";

    // The stored width is now 450, so moving 10 to the left gives 440. A start width left over
    // from the first drag would give 390.
    drag.press({700, 300});
    EXPECT_EQ(drag.move({690, 300}, column), 440) << "the next drag starts from the width it is given";
}

TEST(ColumnDividerDragTests, AssistiveStepsAreFortyPointsHeldToTheRangeWhicheverSideTheColumnIsOn)
{
    struct StepCase {
        Column column;
        double increased;
        double decreased;
    };
    // The leftward row has the same results as the first, because a step changes the width and not
    // a pointer position. From 350 a decrease would be 310 and is held to 320; from 600, already
    // over the range, an increase gives 560.
    const StepCase cases[] = {
        {{400, listRange, false}, 440, 360},
        {{400, listRange, true}, 440, 360},
        {{560, listRange, false}, 560, 520},
        {{350, listRange, false}, 390, 320},
        {{600, listRange, false}, 560, 560},
    };
    for (const StepCase& test : cases) {
        EXPECT_EQ(ColumnDividerDrag::increased(test.column), test.increased) << test.column.width;
        EXPECT_EQ(ColumnDividerDrag::decreased(test.column), test.decreased) << test.column.width;
    }
}

TEST(ColumnDividerDragTests, TheSpokenValueIsWholePointsTruncated)
{
    // Truncation goes toward zero, so -0.5 gives 0. NaN needs an answer of its own, since
    // converting it to an integer is undefined in C++.
    const std::pair<double, const char*> cases[] = {
        {250.7, "250 points"},
        {380, "380 points"},
        {0.99, "0 points"},
        {-0.5, "0 points"},
        {std::numeric_limits<double>::quiet_NaN(), "0 points"},
    };
    for (const auto& [width, spoken] : cases)
        EXPECT_EQ(ColumnDividerDrag::spokenValue(width), QString::fromLatin1(spoken)) << width;
}

} // namespace
} // namespace vosk::testing
