// The box blur against a plain reading of its definition: three passes of a
// window of 2 × radius + 1 pixels across and down, each byte the rounded
// average of its window, edge pixels repeated beyond the edges.

#include "Views/Animation/Motion.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <random>

using namespace vosk;

namespace {

QImage noise(int width, int height, QImage::Format format, unsigned seed)
{
    QImage image(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int byte = 0; byte < image.bytesPerLine(); ++byte)
            line[byte] = uchar(random() % 256);
    }
    // Premultiplied colours never exceed their alpha.
    if (format == QImage::Format_ARGB32_Premultiplied) {
        for (int y = 0; y < height; ++y) {
            auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int alpha = qAlpha(pixels[x]);
                pixels[x] = qRgba(qRed(pixels[x]) * alpha / 255, qGreen(pixels[x]) * alpha / 255, qBlue(pixels[x]) * alpha / 255, alpha);
            }
        }
    }
    return image;
}

// One pass along x (or y) of every channel, by the definition.
QImage referencePass(const QImage& from, int radius, bool across)
{
    QImage to(from.size(), from.format());
    const int channels = from.depth() / 8;
    const int window = 2 * radius + 1;
    for (int y = 0; y < from.height(); ++y) {
        for (int x = 0; x < from.width(); ++x) {
            for (int channel = 0; channel < channels; ++channel) {
                int sum = 0;
                for (int offset = -radius; offset <= radius; ++offset) {
                    const int sx = across ? std::clamp(x + offset, 0, from.width() - 1) : x;
                    const int sy = across ? y : std::clamp(y + offset, 0, from.height() - 1);
                    sum += from.constScanLine(sy)[sx * channels + channel];
                }
                to.scanLine(y)[x * channels + channel] = uchar((sum + window / 2) / window);
            }
        }
    }
    return to;
}

QImage referenceBlur(QImage image, int radius)
{
    for (int pass = 0; pass < 3; ++pass)
        image = referencePass(referencePass(image, radius, true), radius, false);
    return image;
}

struct BlurCase {
    int width;
    int height;
    int radius;
    QImage::Format format;
};

} // namespace

TEST(MotionBoxBlurTests, everyByteIsTheRoundedAverageOfItsWindowsWithEdgesRepeated)
{
    // Wider and narrower than the window, a single row and column, both formats.
    const BlurCase cases[] = {
        {23, 17, 1, QImage::Format_ARGB32_Premultiplied}, {23, 17, 4, QImage::Format_ARGB32_Premultiplied},
        {5, 9, 7, QImage::Format_ARGB32_Premultiplied},   {1, 12, 3, QImage::Format_ARGB32_Premultiplied},
        {12, 1, 3, QImage::Format_ARGB32_Premultiplied},  {31, 11, 2, QImage::Format_Alpha8},
        {6, 6, 9, QImage::Format_Alpha8},
        // Windows wider than 255 pixels take another way to their averages.
        {9, 4, 127, QImage::Format_ARGB32_Premultiplied}, {9, 4, 128, QImage::Format_ARGB32_Premultiplied},
        {7, 300, 140, QImage::Format_Alpha8},
    };
    unsigned seed = 1;
    for (const BlurCase& blurCase : cases) {
        const QImage image = noise(blurCase.width, blurCase.height, blurCase.format, seed++);
        const QImage blurred = Motion::boxBlurred(image, blurCase.radius);
        const QImage expected = referenceBlur(image, blurCase.radius);
        ASSERT_EQ(blurred.format(), blurCase.format);
        ASSERT_EQ(blurred.size(), image.size());
        for (int y = 0; y < image.height(); ++y) {
            const int bytes = image.width() * image.depth() / 8;
            ASSERT_TRUE(std::equal(blurred.constScanLine(y), blurred.constScanLine(y) + bytes, expected.constScanLine(y)))
                << blurCase.width << "x" << blurCase.height << " radius " << blurCase.radius << " row " << y;
        }
    }
}

TEST(MotionBoxBlurTests, aRadiusBelowOneOrANullImageGivesANullImage)
{
    EXPECT_TRUE(Motion::boxBlurred(noise(4, 4, QImage::Format_Alpha8, 9), 0).isNull());
    EXPECT_TRUE(Motion::boxBlurred(QImage(), 3).isNull());
}
