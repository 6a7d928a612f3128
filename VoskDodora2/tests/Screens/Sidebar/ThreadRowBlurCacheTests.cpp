#include "Screens/Sidebar/ThreadRowBlurCache.h"

#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A row picture with a hard black edge down its middle.
QImage halfBlackRow()
{
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 40, 40, Qt::black);
    return image;
}

TEST(ThreadRowBlurCacheTest, SharpRowsAreNotBlurredNorKept)
{
    ThreadRowBlurCache cache;
    const QImage row = halfBlackRow();
    for (const double radius : {0.0, 0.49, -3.0, std::nan("")})
        EXPECT_TRUE(cache.blurred(QStringLiteral("a"), row, radius).isNull()) << radius;
    EXPECT_EQ(cache.blurCount(), 0);
    EXPECT_EQ(cache.size(), 0);
}

TEST(ThreadRowBlurCacheTest, ABlurredRowSoftensItsEdgeAndIsReusedUntilItChanges)
{
    ThreadRowBlurCache cache;
    const QImage row = halfBlackRow();
    const QImage soft = cache.blurred(QStringLiteral("a"), row, 5.2);
    ASSERT_FALSE(soft.isNull());
    const int edge = soft.pixelColor(40, 20).lightness();
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 215);
    EXPECT_EQ(soft.pixelColor(0, 20).lightness(), 0);

    // The same picture at nearly the same radius: no new blur.
    cache.blurred(QStringLiteral("a"), row, 4.8);
    EXPECT_EQ(cache.blurCount(), 1);
    // Another radius, another picture, another row: each blurs once more.
    cache.blurred(QStringLiteral("a"), row, 7);
    QImage changed = row.copy();
    changed.setPixelColor(79, 39, Qt::red);
    cache.blurred(QStringLiteral("a"), changed, 7);
    cache.blurred(QStringLiteral("b"), row, 7);
    EXPECT_EQ(cache.blurCount(), 4);
    EXPECT_EQ(cache.size(), 2);

    // Leaving the zone drops the picture.
    EXPECT_TRUE(cache.blurred(QStringLiteral("a"), changed, 0.1).isNull());
    EXPECT_EQ(cache.size(), 1);
}

} // namespace
} // namespace vosk::testing
