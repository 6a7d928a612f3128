/*
 * Checks how a page layout becomes a frame on screen: whether the page is turned sideways, and how
 * large its frame is in the room given. Both tests walk a table through static functions, so no
 * case depends on the one before. Frame sizes are in the page's own axes, which is why a turned
 * page is fitted to a room with its sides swapped.
 */
#include "Core/Browser/BrowserPageFrame.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Viewport = WebPageViewport;

TEST(BrowserPageFrameTest, APageIsTurnedByItsViewportsOwnFlag)
{
    // A phone follows its landscape flag and a desktop its stage flag. Each case sets the two
    // flags to opposite values, so reading the wrong one changes the answer.
    struct Case {
        BrowserPageLayout page;
        bool turned;
    };
    const QList<Case> cases{
        {{Viewport::phone, true, false, {852, 393}}, true},
        {{Viewport::phone, false, true, {393, 852}}, false},
        {{Viewport::desktop, true, false, {1280, 800}}, false},
        {{Viewport::desktop, false, true, {1280, 800}}, true},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(BrowserPageFrame::isPageTurned(testCase.page), testCase.turned)
            << int(testCase.page.viewport) << testCase.page.isLandscape << testCase.page.isStageTurned;
}

TEST(BrowserPageFrameTest, FrameSizes)
{
    struct Case {
        const char* name;
        BrowserPageLayout page;
        bool isFullScreen;
        QSizeF room;
        QSizeF frame;
    };
    const BrowserPageLayout desktop{Viewport::desktop, false, false, {1280, 800}};
    const BrowserPageLayout turnedDesktop{Viewport::desktop, false, true, {1280, 800}};
    const BrowserPageLayout phone{Viewport::phone, false, false, {393, 852}};
    const BrowserPageLayout landscapePhone{Viewport::phone, true, false, {852, 393}};
    // The height limits the phone here: 696 / 852 is about 0.817, while the width would allow 964
    // / 393, about 2.45.
    const double phoneScale = 696.0 / 852;
    // Outside full screen the margins take 36 from the width and 4 from the height before the
    // swap: 1000 × 700 gives 964 × 696, or 696 × 964 when turned. Desktop sizes are cut to whole
    // numbers and stop at 0, while a phone keeps its fractions and its ratio. In a room of no size
    // the phone is still fitted to 1 × 1, so its scale is 1 / 852.
    const QList<Case> cases{
        {"desktop fills the room less the margins", desktop, false, {1000, 700}, {964, 696}},
        {"desktop in full screen fills the room", desktop, true, {1000, 700}, {1000, 700}},
        {"desktop drops fractions", desktop, false, {1000.7, 700.5}, {964, 696}},
        {"a turned desktop swaps the room", turnedDesktop, false, {1000, 700}, {696, 964}},
        {"a room smaller than the margins", desktop, false, {20, 3}, {0, 0}},
        {"phone is scaled down to the height", phone, false, {1000, 700}, {393 * phoneScale, 696}},
        {"phone is never scaled up", phone, true, {2000, 1600}, {393, 852}},
        {"a sideways phone in the swapped room", landscapePhone, false, {1000, 700}, {696, 393 * phoneScale}},
        {"phone in a room of no size", phone, true, {0, 0}, {393.0 / 852, 1}},
    };
    for (const Case& testCase : cases) {
        const QSizeF frame = BrowserPageFrame::pageFrameSize(testCase.page, testCase.isFullScreen, testCase.room);
        EXPECT_NEAR(frame.width(), testCase.frame.width(), 1e-9) << testCase.name;
        EXPECT_NEAR(frame.height(), testCase.frame.height(), 1e-9) << testCase.name;
    }
}

} // namespace
} // namespace vosk
