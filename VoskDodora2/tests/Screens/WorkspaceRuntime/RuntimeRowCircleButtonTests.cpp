// The runtime row's round button offscreen: its count badge, drawn and told
// to assistive technologies, its busy ring, its glyph and its tint.

#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"

#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapSpinnerRing.h"
#include "Views/Symbols/StandardColor.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk::runtime_row_circle_button_tests {
namespace {

// One row of the badge table: the count given to the button, whether a badge shows, the spoken
// description, and whether the number is long enough to stretch the capsule.
struct BadgeCase {
    int badge;
    bool shows;
    const char* description;
    // The capsule reaches this far left of the button's 20-point minimum.
    bool widened;
};

class Badges : public ::testing::TestWithParam<BadgeCase> {};

// Each channel may be off by at most 7, as the comparison is strict; this leaves room for blending
// at the capsule's edge.
bool isRed(const QImage& image, int x, int y, const QColor& red)
{
    const QColor pixel = image.pixelColor(x, y);
    return std::abs(pixel.red() - red.red()) < 8 && std::abs(pixel.green() - red.green()) < 8
        && std::abs(pixel.blue() - red.blue()) < 8;
}

// The accessible name stays "Chat" for every count, and only the description carries the number.
// Zero and negative counts show no badge and leave the description empty.
TEST_P(Badges, ACountOfOneOrMoreIsDrawnAtTheTopRightAndSaidAsAttached)
{
    RuntimeRowCircleButton button(QStringLiteral("Chat"), QStringLiteral("bubble.left"));
    button.setBadge(GetParam().badge);
    EXPECT_EQ(button.showsBadge(), GetParam().shows);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Chat"));
    EXPECT_EQ(button.accessibleDescription(), QString::fromLatin1(GetParam().description));
    // grab() renders the button without showing it. The points sampled below are image pixels, so
    // they match widget points only at a device pixel ratio of 1.
    const QImage face = button.grab().toImage();
    const QColor red = standardColor(StandardColor::red, button.palette());
    // Inside the 20-point capsule at the top right, above its number.
    EXPECT_EQ(isRed(face, 50, 3, red), GetParam().shows);
    // Near its top edge, where the number does not reach.
    EXPECT_EQ(isRed(face, 34, 3, red), GetParam().widened);
}

// 1 fits the minimum capsule, so x 50 is red and x 34 is not; 123456 stretches it leftwards until
// both are.
INSTANTIATE_TEST_SUITE_P(Table, Badges,
    ::testing::Values(BadgeCase{-1, false, "", false}, BadgeCase{0, false, "", false},
        BadgeCase{1, true, "1 attached", false}, BadgeCase{123456, true, "123456 attached", true}));

TEST(RuntimeRowCircleButton, TheRingTurnsOnlyWhileBusyAndAPressCallsTheAction)
{
    RuntimeRowCircleButton button(QStringLiteral("Chat"), QStringLiteral("bubble.left"));
    // isVisible() is true only when the parents are shown too, so without this the ring would read
    // as hidden even while busy.
    button.show();
    auto* ring = button.findChild<RoadmapSpinnerRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(34, 34));
    EXPECT_EQ(ring->geometry().center(), button.rect().center());
    EXPECT_FALSE(ring->isVisible());
    button.setBusy(true);
    EXPECT_TRUE(ring->isVisible());
    button.setBusy(false);
    EXPECT_FALSE(ring->isVisible());

    // The spy has to exist before the click, since it counts only later signals. click() emits
    // synchronously, so no event loop is needed before reading the count.
    QSignalSpy pressed(&button, &QAbstractButton::clicked);
    button.click();
    EXPECT_EQ(pressed.count(), 1);
}

// A solid square leaves no gaps, so the pixel at the button's centre is sure to fall on the glyph.
QImage squareGlyph()
{
    QImage glyph(12, 12, QImage::Format_ARGB32);
    glyph.fill(Qt::black);
    return glyph;
}

// The largest difference in one channel, alpha left out: (10, 20, 30) against (13, 18, 30) gives
// 3.
int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The plain glass under a colour at the tint's opacity.
QColor over(QColor glass, QColor tint)
{
    // Plain source-over blending for each channel: glass 0.8 under a tint of 0.4 at alpha 0.25
    // gives 0.8 * 0.75 + 0.4 * 0.25 = 0.7.
    const double alpha = tint.alphaF();
    return QColor::fromRgbF(glass.redF() * (1 - alpha) + tint.redF() * alpha, glass.greenF() * (1 - alpha) + tint.greenF() * alpha,
                            glass.blueF() * (1 - alpha) + tint.blueF() * alpha);
}

struct FaceCase {
    bool busy;
    bool glyph;
    std::optional<QColor> tint;
    // What the glass is tinted with: none, the tint or orange.
    enum class Glass { plain, tint, orange } glass;
    const char* name;
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(Faces, TheGlassTintAndTheGlyphColourFollowBusynessAndTheTint)
{
    const FaceCase& face = GetParam();
    RuntimeRowCircleButton button(QStringLiteral("Roadmap"), QStringLiteral("bubble.left"));
    const QColor orange = standardColor(StandardColor::orange, button.palette());
    // The reference glass is sampled before a glyph, tint or busy state is set; taken later, it
    // would already contain the tint it is to be compared with.
    const QColor plainGlass = button.grab().toImage().pixelColor(8, 30);
    if (face.glyph)
        button.setGlyph(squareGlyph());
    button.setTint(face.tint);
    button.setBusy(face.busy);

    std::optional<QColor> expected;
    // A row with Glass::tint has to carry a tint, as dereferencing an empty optional is undefined.
    if (face.glass == FaceCase::Glass::tint)
        expected = *face.tint;
    if (face.glass == FaceCase::Glass::orange)
        expected = orange;
    // Plain rows keep an empty optional, so glassTint() has to report no tint at all, not a
    // transparent colour.
    if (expected)
        expected->setAlphaF(RuntimeRowCircleButton::tintOpacity);
    EXPECT_EQ(button.glassTint(), expected);
    // The button is never shown in this test, so isVisible() would be false throughout;
    // isVisibleTo() asks whether the child would appear once the button does.
    EXPECT_EQ(button.glyphView()->isVisibleTo(&button), face.glyph);
    EXPECT_EQ(button.glyphView()->size(), QSize(24, 24));
    EXPECT_EQ(button.ring()->isVisibleTo(&button), face.busy);

    const QImage drawn = button.grab().toImage();
    // The face's glass beside the ring, plain or under the tint.
    EXPECT_LE(channelDistance(drawn.pixelColor(8, 30), expected ? over(plainGlass, *expected) : plainGlass), 3);
    if (face.glyph) {
        const QColor middle = drawn.pixelColor(button.rect().center());
        const QColor glyph = face.busy ? orange : button.palette().color(QPalette::WindowText);
        EXPECT_EQ(button.glyphColor(), glyph);
        EXPECT_LE(channelDistance(middle, glyph), 3) << "the glyph fills the middle in its colour";
    } else {
        // Inside the ring only the symbol is drawn, in the text colour even while busy.
        const QColor text = button.palette().color(QPalette::WindowText);
        const QColor glass = drawn.pixelColor(8, 30);
        int inText = 0;
        int inOrange = 0;
        for (int y = 21; y <= 39; ++y) {
            for (int x = 21; x <= 39; ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                // A pixel counts as text when it is more than about two thirds of the way from
                // glass to text. With text at 0 and glass at 200, a value of 60 counts (60 < 70)
                // and 80 does not (80 < 60 fails).
                inText += channelDistance(pixel, text) < channelDistance(pixel, glass) / 2;
                // The glass itself is tinted orange while busy, so only pixels within 24 of full
                // orange count as an orange symbol.
                inOrange += channelDistance(pixel, orange) <= 24;
            }
        }
        EXPECT_GE(inText, 5) << "the symbol is not drawn in the text colour";
        EXPECT_EQ(inOrange, 0) << "the symbol turned orange";
    }
}

// The last field becomes the test's name suffix, so it has to be unique and use only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Table, Faces,
    ::testing::Values(FaceCase{false, false, std::nullopt, FaceCase::Glass::plain, "plain"},
        FaceCase{false, false, QColor(Qt::green), FaceCase::Glass::tint, "tinted"},
        FaceCase{false, true, QColor(Qt::green), FaceCase::Glass::tint, "tintedGlyph"},
        FaceCase{true, true, QColor(Qt::green), FaceCase::Glass::orange, "busyGlyphOverridesTheTint"},
        FaceCase{true, false, std::nullopt, FaceCase::Glass::orange, "busySymbol"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::runtime_row_circle_button_tests
