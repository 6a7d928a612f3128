/*
 * Checks the running positions of rows stacked with a fixed spacing, and the search for the rows
 * that meet a vertical band. Heights are appended, changed and replaced, and the starts and the
 * total must follow each time.
 */
#include "Screens/Transcript/LogRowHeights.h"

#include <gtest/gtest.h>

using vosk::LogRowHeights;

TEST(LogRowHeightsTest, StartsAndTotalFollowEveryChange)
{
    // Spacing of 4 between rows and 1 under the last.
    LogRowHeights heights(4, 1);
    EXPECT_EQ(heights.total(), 1) << "only the room under the rows";
    heights.append(10);
    heights.append(20);
    heights.append(5);
    EXPECT_EQ(heights.top(0), 0);
    EXPECT_EQ(heights.top(1), 14);
    // Row 2 starts after two rows and two spacings: 10 + 4 + 20 + 4 = 38.
    EXPECT_EQ(heights.top(2), 38);
    EXPECT_EQ(heights.total(), 35 + 2 * 4 + 1);

    heights.set(0, 12);
    EXPECT_EQ(heights.top(1), 16);
    EXPECT_EQ(heights.top(2), 40);
    heights.set(2, 9);
    EXPECT_EQ(heights.top(2), 40) << "a row's own start stays when it grows";
    heights.append(7);
    EXPECT_EQ(heights.top(3), 40 + 9 + 4);
    EXPECT_EQ(heights.total(), 12 + 20 + 9 + 7 + 3 * 4 + 1);

    heights.assign({3, 3});
    EXPECT_EQ(heights.count(), 2u);
    EXPECT_EQ(heights.top(1), 7);
    EXPECT_EQ(heights.total(), 3 + 3 + 4 + 1);
}

TEST(LogRowHeightsTest, RowsMeetingABand)
{
    // Starts 0, 14, 38, 47, 51; ends 10, 34, 43, 47, 59.
    LogRowHeights heights(4, 1);
    heights.assign({10, 20, 5, 0, 8});
    struct Case {
        int from;
        int to;
        std::size_t first;
        std::size_t last;
    };
    // The result runs from first up to but not including last. A row is met if it ends after from
    // and starts before to, so 10..14 touches rows 0 and 1 but meets neither. The band 20..20 lies
    // within row 1, yet being empty it meets nothing.
    for (const Case& c : std::vector<Case>{
             {0, 1, 0, 1},
             {10, 14, 1, 1}, // the spacing between two rows
             {9, 15, 0, 2},
             {-100, 1000, 0, 5},
             {45, 52, 3, 5}, // an empty row inside the band counts
             {60, 70, 5, 5},
             {20, 20, 1, 1},
         }) {
        EXPECT_EQ(heights.rowsMeeting(c.from, c.to), std::make_pair(c.first, c.last)) << c.from << ".." << c.to;
    }
    EXPECT_EQ(LogRowHeights(4, 1).rowsMeeting(0, 100), std::make_pair(std::size_t{0}, std::size_t{0}));
}
