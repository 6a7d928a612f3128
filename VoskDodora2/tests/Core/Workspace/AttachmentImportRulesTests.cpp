/*
 * Checks the limit of five attachments, with those already pending counted against it: how much
 * room is left, and which picks are kept when they do not all fit.
 */
#include "Core/Workspace/AttachmentImportRules.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

struct KeptCase {
    std::size_t pending;
    QStringList picks;
    QStringList kept;
};

class AttachmentPickCapTest : public ::testing::TestWithParam<KeptCase> {};

} // namespace

TEST_P(AttachmentPickCapTest, KeepsTheFirstPicksThatFitBesideThePending)
{
    EXPECT_EQ(AttachmentImportRules::keptPicks(GetParam().picks, GetParam().pending), GetParam().kept);
}

// With 3 pending there is room for 5 - 3 = 2, so the first two of four picks stay, in their order.
// Beyond five pending nothing is kept.
INSTANTIATE_TEST_SUITE_P(
    Counts, AttachmentPickCapTest,
    ::testing::Values(KeptCase{0, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
                      KeptCase{3, {"a", "b", "c", "d"}, {"a", "b"}},
                      KeptCase{4, {"a", "b"}, {"a"}},
                      KeptCase{5, {"a"}, {}},
                      KeptCase{7, {"a"}, {}},
                      KeptCase{0, {"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e"}},
                      KeptCase{2, {}, {}}));

TEST(AttachmentRoomTest, FiveAttachmentsAtMostAndNeverLessThanNoRoom)
{
    EXPECT_EQ(AttachmentImportRules::room(0), 5u);
    EXPECT_EQ(AttachmentImportRules::room(3), 2u);
    EXPECT_EQ(AttachmentImportRules::room(5), 0u);
    // The pending count is unsigned, so a plain 5 - 9 would wrap round to a huge room.
    EXPECT_EQ(AttachmentImportRules::room(9), 0u);
}
