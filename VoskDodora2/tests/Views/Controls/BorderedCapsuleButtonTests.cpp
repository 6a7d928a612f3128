/*
 * Checks that hiding a BorderedCapsuleButton's title removes its pixels but leaves the size hint
 * unchanged, so a layout around the button would not shift. The drawing is judged by counting
 * pixels close to the title colour.
 */
#include "Views/Controls/BorderedCapsuleButton.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Pixels of the title's colour (the capsule's fill is much fainter).
int titlePixels(BorderedCapsuleButton& button)
{
    const QImage image = button.grab().toImage();
    // The colour is read from the button at each call. Every channel must be within 40 of it,
    // which still counts partly blended glyph edges.
    const QColor title = button.titleColor();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - title.red()) < 40 && std::abs(pixel.green() - title.green()) < 40
                && std::abs(pixel.blue() - title.blue()) < 40)
                ++count;
        }
    return count;
}

TEST(BorderedCapsuleButtonTest, AHiddenTitleKeepsItsRoomButIsNotDrawn)
{
    BorderedCapsuleButton button(QStringLiteral("Publish"));
    button.resize(button.sizeHint());
    const QSize shown = button.sizeHint();
    // Shows that the count finds a visible title at all; without it the zero below would prove
    // nothing.
    EXPECT_GT(titlePixels(button), 10);

    button.setTitleHidden(true);
    EXPECT_TRUE(button.isTitleHidden());
    EXPECT_EQ(button.sizeHint(), shown);
    EXPECT_EQ(titlePixels(button), 0);

    button.setTitleHidden(false);
    EXPECT_GT(titlePixels(button), 10);
}

} // namespace
} // namespace vosk::testing
