/*
 * Checks the panel's geometry: the room, the page in it, the shell around the page and the corner
 * radii. The tests share one space of 1000 × 728, so their numbers can be compared directly.
 */
#include "Core/Browser/BrowserPanelLayout.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Viewport = WebPageViewport;

TEST(BrowserPanelLayoutTest, OutsideFullScreenTheShellSitsInsideTheMargins)
{
    const BrowserPageLayout desktop{Viewport::desktop, false, false, {1280, 800}};
    const auto layout = BrowserPanelLayout::of(desktop, false, QSizeF(1000, 728), 16);
    // 728 less 12 above and 16 below leaves 700. The page is centred in that room, at (1000 - 964)
    // / 2 = 18 and 12 + (700 - 696) / 2 = 14. The shell reaches 2 further on each side, which also
    // makes its radius 14 + 2 = 16.
    EXPECT_EQ(layout.room, QRectF(0, 12, 1000, 700));
    EXPECT_EQ(layout.pageFrame, QSizeF(964, 696));
    EXPECT_EQ(layout.pageRect, QRectF(18, 14, 964, 696));
    EXPECT_EQ(layout.shellRect, QRectF(16, 12, 968, 700));
    EXPECT_EQ(layout.cornerRadius, 14);
    EXPECT_EQ(layout.shellCornerRadius(), 16);
}

TEST(BrowserPanelLayoutTest, FullScreenHasNoMarginsAndSquareCorners)
{
    const BrowserPageLayout desktop{Viewport::desktop, false, false, {1280, 800}};
    const auto layout = BrowserPanelLayout::of(desktop, true, QSizeF(1000, 728), 16);
    EXPECT_EQ(layout.room, QRectF(0, 0, 1000, 728));
    EXPECT_EQ(layout.pageRect, QRectF(0, 0, 1000, 728));
    // The shell's extra 2 points go as well, and its radius stays 0 rather than 2.
    EXPECT_EQ(layout.shellRect, layout.pageRect);
    EXPECT_EQ(layout.cornerRadius, 0);
    EXPECT_EQ(layout.shellCornerRadius(), 0);
}

TEST(BrowserPanelLayoutTest, ATurnedPageShowsItsFrameSwapped)
{
    // A sideways phone page of 852 × 393 in the swapped room (696 × 964)
    // is scaled to 696 × 321 in its own axes and shows 321 wide, 696 high.
    const BrowserPageLayout sideways{Viewport::phone, true, false, {852, 393}};
    const auto layout = BrowserPanelLayout::of(sideways, false, QSizeF(1000, 728), 16);
    ASSERT_TRUE(layout.isTurned);
    EXPECT_NEAR(layout.pageFrame.width(), 696, 1e-9);
    EXPECT_NEAR(layout.pageRect.width(), layout.pageFrame.height(), 1e-9);
    EXPECT_NEAR(layout.pageRect.height(), 696, 1e-9);
    // Swapping the sides keeps the centre, 1000 / 2 = 500 and 12 + 700 / 2 = 362, the same as for
    // an unturned page.
    EXPECT_NEAR(layout.pageRect.center().x(), 500, 1e-9);
    EXPECT_NEAR(layout.pageRect.center().y(), 362, 1e-9);
}

} // namespace
} // namespace vosk
