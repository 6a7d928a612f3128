/*
 * Checks the rules for attaching browser pictures to a prompt: whether there is room, which
 * attached pictures are still pending, and what to do with the current page's picture. A picture
 * is known by an id and an optional fingerprint of its bytes, and the limit is five pending
 * attachments.
 */
#include "Core/WorkspaceRuntime/BrowserScreenshotRules.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::browser_screenshot_rules_tests {
namespace {

using BrowserScreenshotRules::Attached;
using BrowserScreenshotRules::PromptPicture;

TEST(BrowserScreenshotRules, APictureNeedsNoCaptureNoTurnAndRoomForIt)
{
    // Four pending attachments leave room for a fifth, and five leave none. Either flag refuses
    // the picture even with nothing pending.
    EXPECT_TRUE(BrowserScreenshotRules::canAttach(false, false, 0));
    EXPECT_TRUE(BrowserScreenshotRules::canAttach(false, false, 4));
    EXPECT_FALSE(BrowserScreenshotRules::canAttach(false, false, 5));
    EXPECT_FALSE(BrowserScreenshotRules::canAttach(true, false, 0));
    EXPECT_FALSE(BrowserScreenshotRules::canAttach(false, true, 0));
}

TEST(BrowserScreenshotRules, PicturesRemovedFromTheComposerAreDroppedInOrder)
{
    const std::vector<Attached> attached{{1, QByteArray("a")}, {2, QByteArray("b")}, {3, std::nullopt}};
    // The result follows the attached order, not that of the ids: {3, 7, 1} keeps pictures 1 and
    // 3. The unknown id 7 is ignored.
    EXPECT_EQ(BrowserScreenshotRules::stillPending(attached, {3, 7, 1}), (std::vector<Attached>{attached[0], attached[2]}));
    EXPECT_TRUE(BrowserScreenshotRules::stillPending(attached, {}).empty());
}

struct PictureCase {
    const char* name;
    std::optional<QByteArray> fingerprint;
    // Passed separately from the pictures, so the count can exceed the two entries listed in the
    // test.
    std::size_t pendingAttachments;
    PromptPicture expected;
};

class PromptPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PromptPictures, TheSamePageIsNotAttachedTwiceAndNeverAsASixth)
{
    // One still pending picture has no fingerprint: it never matches.
    const std::vector<Attached> stillPending{{1, QByteArray("same")}, {2, std::nullopt}};
    EXPECT_EQ(BrowserScreenshotRules::promptPicture(GetParam().fingerprint, stillPending, GetParam().pendingAttachments),
        GetParam().expected);
}

// A repeated page is recognized before room is checked, so with five pending it gives
// alreadyAttached while another page gives noRoom. The noFingerprint row matters because two empty
// optionals compare equal in C++; a bare comparison would match the second picture and wrongly
// skip the attachment.
INSTANTIATE_TEST_SUITE_P(Table, PromptPictures,
    ::testing::Values(PictureCase{"samePage", QByteArray("same"), 2, PromptPicture::alreadyAttached},
        PictureCase{"samePageWithFivePending", QByteArray("same"), 5, PromptPicture::alreadyAttached},
        PictureCase{"otherPage", QByteArray("other"), 2, PromptPicture::attach},
        PictureCase{"otherPageWithFourPending", QByteArray("other"), 4, PromptPicture::attach},
        PictureCase{"otherPageWithFivePending", QByteArray("other"), 5, PromptPicture::noRoom},
        PictureCase{"noFingerprint", std::nullopt, 2, PromptPicture::attach}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::browser_screenshot_rules_tests
