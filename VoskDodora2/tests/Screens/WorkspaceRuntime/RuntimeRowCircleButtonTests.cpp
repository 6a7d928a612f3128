// The runtime row's round button offscreen: its count badge, drawn and told
// to assistive technologies, and its busy ring.

#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"

#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Symbols/StandardColor.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::runtime_row_circle_button_tests {
namespace {

struct BadgeCase {
    int badge;
    bool shows;
    const char* description;
    // The capsule reaches this far left of the button's 20-point minimum.
    bool widened;
};

class Badges : public ::testing::TestWithParam<BadgeCase> {};

bool isRed(const QImage& image, int x, int y, const QColor& red)
{
    const QColor pixel = image.pixelColor(x, y);
    return std::abs(pixel.red() - red.red()) < 8 && std::abs(pixel.green() - red.green()) < 8
        && std::abs(pixel.blue() - red.blue()) < 8;
}

TEST_P(Badges, ACountOfOneOrMoreIsDrawnAtTheTopRightAndSaidAsAttached)
{
    RuntimeRowCircleButton button(QStringLiteral("Chat"), QStringLiteral("bubble.left"));
    button.setBadge(GetParam().badge);
    EXPECT_EQ(button.showsBadge(), GetParam().shows);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Chat"));
    EXPECT_EQ(button.accessibleDescription(), QString::fromLatin1(GetParam().description));
    const QImage face = button.grab().toImage();
    const QColor red = standardColor(StandardColor::red, button.palette());
    // Inside the 20-point capsule at the top right, left of its number.
    EXPECT_EQ(isRed(face, 41, 11, red), GetParam().shows);
    // Near its top edge, where the number does not reach.
    EXPECT_EQ(isRed(face, 34, 3, red), GetParam().widened);
}

INSTANTIATE_TEST_SUITE_P(Table, Badges,
    ::testing::Values(BadgeCase{-1, false, "", false}, BadgeCase{0, false, "", false},
        BadgeCase{1, true, "1 attached", false}, BadgeCase{123456, true, "123456 attached", true}));

TEST(RuntimeRowCircleButton, TheRingTurnsOnlyWhileBusyAndAPressCallsTheAction)
{
    RuntimeRowCircleButton button(QStringLiteral("Chat"), QStringLiteral("bubble.left"));
    button.show();
    auto* ring = button.findChild<SmallProgressIndicator*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    button.setBusy(true);
    EXPECT_TRUE(ring->isVisible());
    button.setBusy(false);
    EXPECT_FALSE(ring->isVisible());

    QSignalSpy pressed(&button, &QAbstractButton::clicked);
    button.click();
    EXPECT_EQ(pressed.count(), 1);
}

} // namespace
} // namespace vosk::runtime_row_circle_button_tests
