/*
 * Checks the sizes, weights and fixed width of the fonts that TextStyles derives from a base font.
 * Two tests pin the application font at 17 points and read the styles from it; the pixel test
 * hands in a base of its own.
 */
#include "Views/Style/TextStyles.h"
#include "Support/PinnedFont.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using vosk::TextStyle;
namespace TextStyles = vosk::TextStyles;

TEST(TextStylesTest, EachStyleScalesTheApplicationFont)
{
    // Body is 17 points at this base, so nothing is scaled and the table can list each style's
    // plain size.
    vosk::testing::PinnedFont pinned(17);
    struct Case {
        TextStyle style;
        double points;
    };
    const Case cases[] = {
        {TextStyle::LargeTitle, 34}, {TextStyle::Title2, 22},  {TextStyle::Headline, 17},
        {TextStyle::Body, 17},       {TextStyle::Subheadline, 15}, {TextStyle::Caption2, 11},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextStyles::font(c.style).pointSizeF(), c.points) << static_cast<int>(c.style);

    // Headline and Body are both 17 points here, so the weight is what sets them apart.
    EXPECT_EQ(TextStyles::font(TextStyle::Headline).weight(), QFont::DemiBold);
    EXPECT_EQ(TextStyles::font(TextStyle::Body).weight(), QApplication::font().weight());
    EXPECT_EQ(TextStyles::font(TextStyle::Body).family(), QStringLiteral("DejaVu Sans"));
}

TEST(TextStylesTest, APixelSizedBaseStaysInPixels)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    // Caption2 is 11 at a base of 17, so at 34 it is 11 * 34 / 17 = 22. A font sized in pixels
    // reports -1 as its point size, so scaling must start from the pixel size.
    base.setPixelSize(34);
    const QFont caption = TextStyles::font(TextStyle::Caption2, base);
    EXPECT_EQ(caption.pixelSize(), 22);
}

namespace {

// Whether narrow, wide and digit runs take the same width. Measured, since
// fontconfig leaves the spacing of some fixed-width families unset (Noto Sans
// Mono), and Qt then calls them proportional.
bool hasEqualAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The runs below have four characters as well, so in a fixed-width face the totals agree
    // without dividing.
    const qreal width = metrics.horizontalAdvance(QStringLiteral("iiii"));
    for (const QString& run : {QStringLiteral("WWWW"), QStringLiteral("mmmm"), QStringLiteral("...."),
                               QStringLiteral("0123"), QStringLiteral("4567"), QStringLiteral("89i.")}) {
        if (metrics.horizontalAdvance(run) != width)
            return false;
    }
    return true;
}

} // namespace

TEST(TextStylesTest, TheMonospacedDesignIsFixedWidth)
{
    vosk::testing::PinnedFont pinned(17);
    const struct {
        TextStyle style;
        double points;
    } cases[] = {{TextStyle::Body, 17}, {TextStyle::Caption, 12}, {TextStyle::Footnote, 13}};
    for (const auto& example : cases) {
        SCOPED_TRACE(static_cast<int>(example.style));
        const QFont mono = TextStyles::monospacedFont(example.style);
        EXPECT_TRUE(hasEqualAdvances(mono)) << QFontInfo(mono).family().toStdString();
        EXPECT_DOUBLE_EQ(mono.pointSizeF(), example.points);
    }
    // The measure tells a proportional face apart.
    EXPECT_FALSE(hasEqualAdvances(TextStyles::font(TextStyle::Body)));
}
