#include "Screens/Sidebar/UnreadChatsBadge.h"

#include "Views/Symbols/StandardColor.h"

#include "Support/PinnedFont.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

QImage renderedBadge(UnreadChatsBadge& badge)
{
    badge.resize(badge.sizeHint());
    QImage canvas(badge.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    badge.render(&canvas);
    return canvas;
}

TEST(UnreadChatsBadgeTest, CountsAreGroupedByTheLocale)
{
    const struct {
        int count;
        QLocale locale;
        const char* text;
    } cases[] = {
        {1, QLocale(QLocale::English, QLocale::UnitedStates), "1"},
        {1234, QLocale(QLocale::English, QLocale::UnitedStates), "1,234"},
        {1234, QLocale(QLocale::German, QLocale::Germany), "1.234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnreadChatsBadge::text(c.count, c.locale), QString::fromUtf8(c.text));
}

TEST(UnreadChatsBadgeTest, OneIsARedCapsuleOfTheLeastSizeWithWhiteText)
{
    PinnedFont font;
    UnreadChatsBadge badge(1);
    badge.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QImage image = renderedBadge(badge);
    ASSERT_EQ(image.size(), QSize(24, 24));
    const QColor red = standardColor(StandardColor::red, badge.palette());
    // The capsule's round ends leave the corners to the ground.
    EXPECT_NE(image.pixelColor(0, 0).rgb(), red.rgb());
    EXPECT_EQ(image.pixelColor(4, 12).rgb(), red.rgb());
    int whitePixelsInside = 0;
    for (int y = 6; y < 18; ++y)
        for (int x = 8; x < 16; ++x)
            whitePixelsInside += image.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(whitePixelsInside, 4);
}

TEST(UnreadChatsBadgeTest, ALargeCountWidensTheCapsuleAndFollowsLocaleChanges)
{
    PinnedFont font;
    UnreadChatsBadge badge(1234);
    badge.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(badge.text(), QStringLiteral("1,234"));
    const QImage image = renderedBadge(badge);
    EXPECT_GT(image.width(), 24);
    EXPECT_EQ(image.height(), 24);
    badge.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(badge.text(), QStringLiteral("1.234"));
}

} // namespace
} // namespace vosk::testing
