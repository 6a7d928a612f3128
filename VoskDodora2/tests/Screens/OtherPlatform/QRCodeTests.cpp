/*
 * Checks the QR code image at one pixel per module, then the badge that enlarges it on a white
 * card. The image tests look at structure, such as size, finder squares and pure black or white,
 * without decoding the text. The badge test grabs the drawn widget and maps each pixel of the code
 * area back to its module in the source image.
 */
#include "Views/Controls/QRCodeBadge.h"
#include "Core/Publishing/QRCode.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk {
namespace {

bool qrModuleDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The 7×7 finder square of a corner: dark ring, light ring, dark 3×3 core.
bool hasFinderAt(const QImage& image, int left, int top)
{
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // The ring is the larger of the two distances from the centre (3, 3): 0 and 1 are the
            // core, 2 the light ring, 3 the dark border. For example (1, 3) gives max(2, 0) = 2,
            // so it must be light.
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            const bool dark = ring != 2;
            if (qrModuleDark(image, left + x, top + y) != dark)
                return false;
        }
    return true;
}

TEST(QRCodeTest, CodesAreWholeSymbolsThatGrowWithTheirText)
{
    const QString texts[] = {
        QStringLiteral("https://apps.example.com/app/id1"),
        QStringLiteral("https://apps.example.com/us/app/tarnwick-coding-agent/id6740000000?platform=iphone&l=%C3%A9"),
        QString(300, QLatin1Char('x')),
    };
    int previousWidth = 0;
    for (const QString& text : texts) {
        const std::optional<QImage> code = makeQRCode(text);
        ASSERT_TRUE(code) << text.toStdString();
        const int width = code->width();
        EXPECT_EQ(code->height(), width);
        EXPECT_EQ((width - 21) % 4, 0) << "a QR symbol is 21 + 4k modules wide";
        EXPECT_GT(width, previousWidth) << "more text needs a larger symbol";
        previousWidth = width;
        // A finder starting at pixel (0, 0) also shows that the image carries no margin of its
        // own.
        EXPECT_TRUE(hasFinderAt(*code, 0, 0));
        EXPECT_TRUE(hasFinderAt(*code, width - 7, 0));
        EXPECT_TRUE(hasFinderAt(*code, 0, width - 7));
        // The fourth corner has no finder; that is how a reader tells which way up the symbol is.
        EXPECT_FALSE(hasFinderAt(*code, width - 7, width - 7));
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x) {
                const int gray = qGray(code->pixel(x, y));
                ASSERT_TRUE(gray == 0 || gray == 255) << "one pixel per module, black or white";
            }
    }
    // Texts that differ only in their last character must still give different images.
    EXPECT_NE(makeQRCode(QStringLiteral("https://a.example/1")), makeQRCode(QStringLiteral("https://a.example/2")));
    EXPECT_EQ(makeQRCode(QString()), std::nullopt);
    EXPECT_EQ(makeQRCode(QString(8000, QLatin1Char('x'))), std::nullopt) << "beyond the largest symbol";
}

TEST(QRCodeTest, TheBadgeDrawsEachModuleAsASharpSquare)
{
    const std::optional<QImage> code = makeQRCode(QStringLiteral("https://apps.example.com/app/id1"));
    ASSERT_TRUE(code);
    QRCodeBadge badge(*code, 112, QStringLiteral("QR code for Tarnwick on the App Store"));
    // The code's 112 plus a padding of 10 on both sides makes 132.
    EXPECT_EQ(badge.size(), QSize(132, 132));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("QR code for Tarnwick on the App Store"));
    const QImage drawn = badge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = badge.codeRect();
    ASSERT_EQ(area, QRect(10, 10, 112, 112));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            const bool pure = pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255);
            // Purity is asked of edge pixels too; only the comparison with the module is skipped
            // for them.
            ASSERT_TRUE(pure) << "smoothing shows as grey at " << x << "," << y;
            // Nearest-neighbour: the module under the pixel's centre.
            const int moduleX = int((x - area.left() + 0.5) * code->width() / area.width());
            const int moduleY = int((y - area.top() + 0.5) * code->height() / area.height());
            const bool dark = pixel == qRgb(0, 0, 0);
            const bool expectedDark = qrModuleDark(*code, moduleX, moduleY);
            // A pixel on a module's edge may fall either way.
            const double fx = (x - area.left() + 0.5) * code->width() / area.width();
            const double fy = (y - area.top() + 0.5) * code->height() / area.height();
            // Within 0.2 of a whole number counts as an edge. At 25 modules, pixel 49 falls at
            // 11.05 and is skipped, while pixel 50 at 11.27 is compared.
            const bool onEdge = std::abs(fx - std::round(fx)) < 0.2 || std::abs(fy - std::round(fy)) < 0.2;
            if (!onEdge) {
                ASSERT_EQ(dark, expectedDark) << x << "," << y;
            }
        }
    // The padding is the card's white.
    EXPECT_EQ(drawn.pixel(5, 66), qRgb(255, 255, 255));
}

} // namespace
} // namespace vosk
