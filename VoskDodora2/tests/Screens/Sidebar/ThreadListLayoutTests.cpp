/*
 * Checks the row geometry from kinds and fixed heights alone, with no widgets. One test adds up
 * positions row by row; the other asks which rows meet a vertical stretch, the question a
 * scrolling view needs answered.
 */
#include "Screens/Sidebar/ThreadListLayout.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using ThreadListEntryKind = ThreadListEntry::Kind;

const ThreadListLayout::KindHeights sampleKindHeights{44, 40, 30, 20};

TEST(ThreadListLayoutTests, RowsFollowEachOtherWithRoomAboveEveryHeaderButTheFirst)
{
    const ThreadListLayout layout(
        {ThreadListEntryKind::header, ThreadListEntryKind::chat, ThreadListEntryKind::more, ThreadListEntryKind::header, ThreadListEntryKind::empty}, sampleKindHeights, 100);
    // Each row is inset by 18 on both sides: 300 - 36 = 264. The header takes 100 to 144, so after
    // a gap of 8 the chat starts at 152. The content ends 40 below the last row.
    const int width = 300;
    EXPECT_EQ(layout.rowRect(0, width), QRect(18, 100, 264, 44)) << "the first header has no room above it";
    EXPECT_EQ(layout.rowRect(1, width), QRect(18, 152, 264, 40));
    EXPECT_EQ(layout.rowRect(2, width), QRect(18, 200, 264, 30));
    EXPECT_EQ(layout.rowRect(3, width), QRect(18, 252, 264, 44)) << "8 apart and 14 more above a later header";
    EXPECT_EQ(layout.rowRect(4, width), QRect(18, 304, 264, 20));
    EXPECT_EQ(layout.contentHeight(), 324 + 40);
}

TEST(ThreadListLayoutTests, FindsTheRowsThatMeetAStretchOfTheContent)
{
    std::vector<ThreadListEntryKind> kinds(1000, ThreadListEntryKind::chat);
    const ThreadListLayout layout(kinds, sampleKindHeights, 0);
    struct StretchCase {
        const char* name;
        int top;
        int bottom;
        std::pair<int, int> rows;
    };
    // Chats 40 high and 8 apart start every 48 pixels. Both ranges exclude their end: 0 to 100
    // meets the rows at 0, 48 and 96, hence {0, 3}. Equal numbers mean no row.
    const StretchCase cases[] = {
        {"the top", 0, 100, {0, 3}},
        {"a gap between rows touches neither", 40, 48, {1, 1}},
        {"a row's last pixel", 39, 40, {0, 1}},
        {"the middle", 4800, 5000, {100, 105}},
        {"above the content", -200, 0, {0, 0}},
        {"past the end", 48000, 49000, {1000, 1000}},
    };
    for (const StretchCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(layout.rowsMeeting(test.top, test.bottom), test.rows);
    }
}

} // namespace
} // namespace vosk
