/*
 * Checks the steam that HotNoltBottlePainter draws against a slower reference, pixel by pixel. The
 * reference strokes each wisp into an image of its own and lays those images over one another at
 * the wisps' alphas. Both are drawn from the same time, height and corner, at one and two device
 * pixels to the point, and only the rows above the bottle are compared.
 */
#include "Screens/Transcript/HotNoltBottlePainter.h"

#include "Screens/Transcript/HotNoltBottle.h"
#include "Screens/Transcript/ThinnedPolyline.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vosk {
namespace {

constexpr double height = 16;
// Where the bottle's top-left corner stands, with room for the steam above.
const QPointF bottleCorner(6, 10);

// The size is 30 by 30 points, so 60 by 60 pixels at ratio 2. With the ratio set on the image,
// painters keep working in points.
QImage blank(qreal ratio)
{
    QImage image(QSize(30, 30) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The steam as each wisp stroked into a layer of its own and laid on at its alpha.
QImage steamWispByWisp(double time, qreal ratio)
{
    QImage steam = blank(ratio);
    QPainter painter(&steam);
    const QRectF canvas = HotNoltBottle::layout(height, 0).steam.value().translated(bottleCorner);
    for (const HotNoltBottle::Wisp& wisp : HotNoltBottle::wisps(canvas.size(), time, 0, height)) {
        // Where two wisps cross, their alphas are composed one over the other and not simply
        // added.
        QImage layer = blank(ratio);
        {
            QPainter stroke(&layer);
            stroke.translate(canvas.topLeft());
            // The thinning tolerance is one device pixel in points: 1 at ratio 1 and 0.5 at ratio
            // 2.
            HotNoltBottle::strokeWisp(stroke, {thinnedPolyline(wisp.points, 1 / ratio), wisp.alpha}, height, Qt::black);
        }
        painter.setOpacity(wisp.alpha);
        painter.drawImage(QPointF(0, 0), layer);
    }
    return steam;
}

TEST(HotNoltBottlePainterTest, LaysEachWispOnAtItsOwnAlpha)
{
    for (const qreal ratio : {1.0, 2.0}) {
        // One painter serves all three times, so anything it keeps from one frame must not show in
        // the next.
        HotNoltBottlePainter bottle;
        for (const double time : {0.3, 1.2, 2.05}) {
            QImage drawn = blank(ratio);
            {
                QPainter painter(&drawn);
                painter.translate(bottleCorner);
                bottle.paint(painter, time, 0, height, Qt::black);
            }
            const QImage expected = steamWispByWisp(time, ratio);
            // Above the bottle's outline, whose edge reaches a point beyond it.
            const int steamRows = static_cast<int>((bottleCorner.y() - 1) * ratio);
            int largest = 0;
            int shown = 0;
            // These are device pixels: 9 rows at ratio 1 and 18 at ratio 2.
            for (int y = 0; y < steamRows; ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    largest = std::max(largest, std::abs(qAlpha(drawn.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
                    shown += qAlpha(expected.pixel(x, y)) > 0;
                }
            }
            // Two empty images would agree perfectly, so the reference must show some steam.
            ASSERT_GT(shown, 0) << "no steam at " << time << " s";
            EXPECT_LE(largest, 2) << "at " << time << " s, ratio " << ratio;
        }
    }
}

} // namespace
} // namespace vosk
