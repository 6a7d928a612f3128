#include "Screens/ChatView/TranscriptLiveBand.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A viewport of 500 pixels at 2,000: rows are made from 1,750 to 2,750 and
// kept from 1,000 to 3,500.
TEST(TranscriptLiveBandTests, RowsNearTheViewportAreMadeFarOnesGiveTheirWidgetsUpAndTheOnesBetweenStay)
{
    const TranscriptLiveBand band{2000, 500};
    struct Case {
        double top;
        double height;
        bool shows;
        bool wakes;
        bool parks;
    };
    const Case cases[] = {
        {2100, 100, true, true, false},    // on screen
        {1000, 2000, true, true, false},   // taller than the screen, across it
        {1900, 100, true, true, false},    // ends where the screen starts
        {1700, 50, false, true, false},    // ends where the made band starts
        {1600, 100, false, false, false},  // above the made band, inside the kept one
        {2750, 100, false, true, false},   // starts where the made band ends
        {2800, 100, false, false, false},  // below the made band, inside the kept one
        {800, 100, false, false, true},    // more than two screens above
        {900, 100, false, false, false},   // ends where the kept band starts
        {3500, 100, false, false, false},  // starts where the kept band ends
        {3600, 100, false, false, true},   // more than two screens below
    };
    for (const Case& row : cases) {
        EXPECT_EQ(band.shows(row.top, row.height), row.shows) << row.top;
        EXPECT_EQ(band.wakes(row.top, row.height), row.wakes) << row.top;
        EXPECT_EQ(band.parks(row.top, row.height), row.parks) << row.top;
    }
}

TEST(TranscriptLiveBandTests, ATranscriptNotLaidOutYetKeepsItsRows)
{
    const TranscriptLiveBand band{0, 0};
    EXPECT_FALSE(band.parks(5000, 100));
    EXPECT_TRUE(band.wakes(5000, 100));
    EXPECT_TRUE(band.shows(5000, 100));
}

} // namespace
} // namespace vosk::testing
