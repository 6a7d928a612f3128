/*
 * Checks the Open in Files button alone, first its title, layout and clicks, then the colour of
 * its drawn text. The layout checks take the symbol and title rectangles for one size and measure
 * the gaps between them, while the colour check grabs the button and counts pixels inside the
 * title's rectangle.
 */
#include "Screens/ChatFileLinks/OpenInFilesButton.h"

#include "Views/Style/NoltTint.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedFlavor.h"

#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::open_in_files_button_tests {
namespace {

using testing::PinnedFont;

TEST(OpenInFilesButton, ShowsItsWholeTitleBesideTheSymbolAndTakesTapsAnywhere)
{
    PinnedFont font;
    int taps = 0;
    OpenInFilesButton button([&] { ++taps; });
    EXPECT_EQ(button.text(), "Open in Files");
    EXPECT_EQ(button.accessibleName(), "Open in Files");
    EXPECT_EQ(OpenInFilesButton::labelFont().weight(), QFont::DemiBold);

    const QSize size = button.sizeHint();
    EXPECT_EQ(size.height(), 44);
    const QFontMetrics metrics(OpenInFilesButton::labelFont());
    const QRect symbol = button.symbolRect(size);
    const QRect title = button.titleRect(size);
    EXPECT_EQ(symbol.left(), 6);
    // QRect::right() is left + width - 1, hence the extra 1. From left to right the width is 6,
    // the symbol, 6, the title, 6.
    EXPECT_EQ(title.left() - symbol.right() - 1, 6);
    EXPECT_EQ(size.width() - title.right() - 1, 6);
    EXPECT_GE(title.width(), metrics.horizontalAdvance("Open in Files"));
    EXPECT_EQ(button.minimumSizeHint(), size);

    button.resize(size);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Two opposite corners, one pixel in, and the centre: three taps if the whole area reacts.
    for (const QPoint& point : {QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2), button.rect().center()})
        QTest::mouseClick(&button, Qt::LeftButton, {}, point);
    EXPECT_EQ(taps, 3);
}

TEST(OpenInFilesButton, DrawsItsLabelInTheAccentColour)
{
    PinnedFont font;
    testing::ScopedFlavor flavor(NoltFlavor::strawberry);
    OpenInFilesButton button({});
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    button.setPalette(palette);
    button.setAutoFillBackground(true);
    button.resize(button.sizeHint());
    const QColor accent = NoltTint::shared().tintColor(button.palette());
    EXPECT_EQ(button.labelColor(), accent);
    const QImage image = button.grab().toImage();
    const QRect title = button.titleRect(button.size());
    int accentPixels = 0;
    for (int y = title.top(); y <= title.bottom(); ++y) {
        for (int x = title.left(); x <= title.right(); ++x) {
            // The grabbed image can be larger than the widget. At a pixel ratio of 2, x = 10 reads
            // image column 20.
            const QColor pixel = image.pixelColor(x * image.width() / button.width(), y * image.height() / button.height());
            // Smoothed glyph edges blend with the white background, so a near hue counts, while
            // white itself fails on saturation.
            if (std::abs(pixel.hue() - accent.hue()) < 12 && pixel.saturation() > 60)
                ++accentPixels;
        }
    }
    EXPECT_GT(accentPixels, 20);
}

} // namespace
} // namespace vosk::open_in_files_button_tests
