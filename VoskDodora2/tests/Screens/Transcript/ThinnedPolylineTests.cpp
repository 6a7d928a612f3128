/*
 * Checks thinnedPolyline twice: on point lists with known results, then by stroking steam wisps
 * thinned and in full and comparing the alpha of the two images. The second shows that leaving
 * points out is hardly visible in the drawing.
 */
#include "Screens/Transcript/ThinnedPolyline.h"

#include "Screens/Transcript/HotNoltBottle.h"
#include "Support/AlphaDifference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vosk {
namespace {

QPolygonF points(std::initializer_list<QPointF> list)
{
    return QPolygonF(QList<QPointF>(list));
}

TEST(ThinnedPolyline, KeepsThePointsASpacingApartAndBothEnds)
{
    // The distance runs from the last point kept, not from the neighbour: at 0.4 and 0.8 the
    // points go, 1.2 stays, and 1.6 goes for being 0.4 past it. On the diagonal (0.6, 0.6) is 0.85
    // away and goes, (0.8, 0.8) is 1.13 away and stays.
    const struct {
        const char* name;
        QPolygonF line;
        double spacing;
        QPolygonF kept;
    } cases[] = {
        {"no spacing keeps all", points({{0, 0}, {0.1, 0}, {0.2, 0}}), 0, points({{0, 0}, {0.1, 0}, {0.2, 0}})},
        {"close points go", points({{0, 0}, {0.4, 0}, {0.8, 0}, {1.2, 0}, {1.6, 0}, {2.4, 0}}), 1,
         points({{0, 0}, {1.2, 0}, {2.4, 0}})},
        {"the last stays however close", points({{0, 0}, {1, 0}, {1.1, 0}}), 1, points({{0, 0}, {1, 0}, {1.1, 0}})},
        {"measured along the diagonal", points({{0, 0}, {0.6, 0.6}, {0.8, 0.8}, {3, 3}}), 1, points({{0, 0}, {0.8, 0.8}, {3, 3}})},
        {"two points stay", points({{0, 0}, {0.1, 0.1}}), 1, points({{0, 0}, {0.1, 0.1}})},
        {"none stays none", QPolygonF(), 1, QPolygonF()},
    };
    for (const auto& row : cases)
        EXPECT_EQ(thinnedPolyline(row.line, row.spacing), row.kept) << row.name;
}

// Thinned drawings may differ from the full ones by an eighth of a pixel's
// coverage at most, anywhere.
constexpr int nearlyTheSame = 32;

QImage blankLike(const QImage& image)
{
    QImage blank(image.size(), image.format());
    blank.fill(Qt::transparent);
    return blank;
}

// The wisps of a small bottle's steam stroked into an image of their own.
QImage strokedWisps(double time, double spacing)
{
    const double height = 16;
    const QRectF steam = HotNoltBottle::layout(height, 0).steam.value();
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(1, 1);
    for (const HotNoltBottle::Wisp& wisp : HotNoltBottle::wisps(steam.size(), time, 0, height))
        HotNoltBottle::strokeWisp(painter, {thinnedPolyline(wisp.points, spacing), wisp.alpha}, height, Qt::black);
    return image;
}

TEST(ThinnedPolyline, WispsThinnedToWholePixelsStrokeAsTheFullOnes)
{
    for (const double time : {0.0, 0.37, 1.1, 2.9}) {
        const QImage full = strokedWisps(time, 0);
        // Must exceed the tolerance of 32, or a thinned drawing that came out blank could still
        // pass.
        ASSERT_GT(vosk::tests::largestAlphaDifference(full, blankLike(full)), 40) << "no steam at " << time;
        EXPECT_LE(vosk::tests::largestAlphaDifference(full, strokedWisps(time, 1)), nearlyTheSame) << time;
    }
}

} // namespace
} // namespace vosk
