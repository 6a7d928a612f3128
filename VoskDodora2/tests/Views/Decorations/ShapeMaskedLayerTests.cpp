/*
 * Draws content through a masked layer and compares the pixels with the same content painted under
 * an antialiased clip path, for several parts and two device pixel ratios. Both start from equal
 * white images, so a difference can come only from how the shape's edge is applied. A second test
 * keeps one layer through a change of shape and then of size, to catch coverage held over from an
 * earlier draw.
 */
#include "Views/Decorations/ShapeMaskedLayer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using vosk::ShapeMaskedLayer;

constexpr QSize area(120, 30);

QPainterPath roundedRow()
{
    QPainterPath shape;
    shape.addRoundedRect(0, 0, area.width(), area.height(), 10, 10);
    return shape;
}

// A light that fills the part asked for, brighter to the right.
void light(QPainter& painter, const QRect& part)
{
    QLinearGradient gradient(part.topLeft(), part.topRight());
    gradient.setColorAt(0, QColor(0, 122, 255, 40));
    gradient.setColorAt(1, QColor(0, 122, 255, 200));
    painter.fillRect(part, gradient);
}

QImage ground(qreal ratio)
{
    // The size is in device pixels, so ratio 2 gives 240 by 60, while painters go on working in
    // the 120 by 30 of area.
    QImage image(area * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

TEST(ShapeMaskedLayerTest, DrawsThePartInsideTheShapeAsAClipPathWould)
{
    struct Case {
        const char* name;
        QRect part;
    };
    const Case cases[] = {
        {"inside the columns the shape covers whole", QRect(30, 0, 40, 30)},
        {"over the left corners and beyond them", QRect(0, 0, 50, 30)},
        {"over the right corners", QRect(90, 0, 30, 30)},
        {"the whole area", QRect(QPoint(0, 0), area)},
        {"a strip through a corner", QRect(2, 0, 6, 12)},
        {"reaching out of the area", QRect(100, -5, 40, 40)},
    };
    // One layer serves both ratios and all six parts, so coverage kept from one draw must not
    // spoil the next.
    ShapeMaskedLayer layer(roundedRow());
    for (const qreal ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            QImage expected = ground(ratio);
            {
                // The painter sits in its own block so that it has ended before the image is
                // compared.
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setClipPath(roundedRow());
                // Intersecting keeps the rounded path; the default operation would replace it with
                // the plain rectangle.
                painter.setClipRect(c.part, Qt::IntersectClip);
                light(painter, c.part);
            }
            QImage drawn = ground(ratio);
            {
                QPainter painter(&drawn);
                layer.draw(painter, area, c.part, [&](QPainter& content) { light(content, c.part); });
            }
            // Two steps out of 255 are allowed, as the two ways of blending the edge may round
            // differently.
            EXPECT_LE(largestDifference(drawn, expected), 2) << c.name << " at ratio " << ratio;
        }
    }
}

TEST(ShapeMaskedLayerTest, ANewShapeOrSizeTakesANewCoverage)
{
    QPainterPath leftHalf;
    leftHalf.addRect(0, 0, 60, 30);
    ShapeMaskedLayer layer(roundedRow());
    QImage image = ground(1);
    const auto fill = [](QPainter& content) { content.fillRect(QRect(0, 0, 200, 200), Qt::black); };
    {
        QPainter painter(&image);
        layer.draw(painter, area, QRect(QPoint(0, 0), area), fill);
    }
    EXPECT_EQ(qGray(image.pixel(90, 15)), 0) << "the row's right half is inside";

    layer.setShape(leftHalf);
    image = ground(1);
    {
        QPainter painter(&image);
        layer.draw(painter, area, QRect(QPoint(0, 0), area), fill);
    }
    EXPECT_EQ(qGray(image.pixel(30, 15)), 0);
    EXPECT_EQ(qGray(image.pixel(90, 15)), 255) << "outside the new shape";

    image = ground(1);
    {
        QPainter painter(&image);
        // The part still spans 120 and the shape reaches to 60, so only the size of 30 can keep
        // the pixel at 45 white.
        layer.draw(painter, QSize(30, 30), QRect(0, 0, 120, 30), fill);
    }
    EXPECT_EQ(qGray(image.pixel(20, 15)), 0);
    EXPECT_EQ(qGray(image.pixel(45, 15)), 255) << "outside the smaller area";
}
