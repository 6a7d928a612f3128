#include "Style/TextStyles.h"
#include "Support/PinnedFont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace vosk;

TEST(TextStylesTest, EachStyleScalesTheApplicationFont)
{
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

    EXPECT_EQ(TextStyles::font(TextStyle::Headline).weight(), QFont::DemiBold);
    EXPECT_EQ(TextStyles::font(TextStyle::Body).weight(), QApplication::font().weight());
    EXPECT_EQ(TextStyles::font(TextStyle::Body).family(), QStringLiteral("DejaVu Sans"));
}

TEST(TextStylesTest, APixelSizedBaseStaysInPixels)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPixelSize(34);
    const QFont caption = TextStyles::font(TextStyle::Caption2, base);
    EXPECT_EQ(caption.pixelSize(), 22);
}

TEST(TextStylesTest, TheMonospacedDesignIsFixedWidth)
{
    vosk::testing::PinnedFont pinned(17);
    const QFont mono = TextStyles::monospacedFont(TextStyle::Body);
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
    EXPECT_DOUBLE_EQ(mono.pointSizeF(), 17);
}
