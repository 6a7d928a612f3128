/*
 * Compares PhotoScaling::scaledSmoothly with QImage's own smooth scaling, pixel by pixel, on a
 * drawn picture. scene() paints the source, difference() reduces two images to their largest and
 * mean channel gap, and the test bounds both for each case. The size is asserted first because
 * difference() reads both images at the same coordinates.
 */
#include "Core/DeviceData/Photos/PhotoScaling.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Smooth colours and edges that fall anywhere, as in a photo.
QImage scene(QSize size)
{
    QImage picture(size, QImage::Format_RGB888);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 120, 230));
    sky.setColorAt(1, QColor(230, 180, 40));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 20, 60));
    painter.setPen(QPen(Qt::black, 7));
    painter.drawEllipse(QRectF(size.width() * 0.13, size.height() * 0.21, size.width() * 0.37, size.height() * 0.43));
    // Ends the painting before the image is handed out, so no active painter still holds it.
    painter.end();
    return picture;
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

// Walks the size of wanted, so found must be at least as large and wanted must not be empty, as
// the mean divides by its area.
Difference difference(const QImage& found, const QImage& wanted)
{
    Difference result;
    qint64 total = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const QRgb a = found.pixel(x, y);
            const QRgb b = wanted.pixel(x, y);
            for (const int channel : {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) {
                result.largest = std::max(result.largest, channel);
                total += channel;
            }
        }
    }
    // Each pixel adds three channels: for 211 by 158 the total is divided by 100,014.
    result.mean = double(total) / (3.0 * wanted.width() * wanted.height());
    return result;
}

struct ScalingCase {
    const char* name;
    QSize source;
    QSize wanted;
};

} // namespace

// A picture averaged in parts first looks as Qt's own smooth scaling makes it:
// a few pixels along sharp edges differ by some levels, the rest by none.
TEST(PhotoScaling, GivesThePictureQtsSmoothScalingGives)
{
    // The factors run from about 19 (4032 to 211) down to about 1.4 (300 to 211). 1003 by 100
    // leaves a remainder of 3.
    const std::vector<ScalingCase> cases {
        {"a camera's picture into a grid cell", QSize(4032, 3024), QSize(211, 158)},
        {"blocks that do not fit the sides", QSize(1003, 751), QSize(100, 75)},
        {"portrait", QSize(751, 1003), QSize(75, 100)},
        {"too little smaller for blocks", QSize(300, 200), QSize(211, 141)},
    };
    for (const ScalingCase& testCase : cases) {
        const QImage picture = scene(testCase.source);
        const QImage scaled = PhotoScaling::scaledSmoothly(picture, testCase.wanted);
        ASSERT_EQ(scaled.size(), testCase.wanted) << testCase.name;
        const Difference found
            = difference(scaled, picture.scaled(testCase.wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // One channel of one pixel may be off by 32 levels, but the mean only by half a level, so
        // a slight shift of the whole picture still fails.
        EXPECT_LE(found.largest, 32) << testCase.name << " mean " << found.mean;
        EXPECT_LE(found.mean, 0.5) << testCase.name;
    }
}
