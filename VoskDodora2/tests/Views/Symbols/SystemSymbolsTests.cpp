/*
 * Judges icons by their pixels, since an icon that is not null may still draw nothing. The tests
 * render through coverage, which counts the solid pixels and compares their colour by closeTo. The
 * last test replaces the application's palette, which the whole process shares, and puts it back
 * before its checks.
 */
#include "Views/Symbols/SystemSymbols.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>

namespace vosk {
namespace {

// How many pixels of the drawing are covered, and whether every covered
// one has the colour.
struct Coverage {
    int covered = 0;
    // Stays true when nothing is covered, so it means something only beside a check that covered
    // is above 0.
    bool allInColour = true;
};

// Edge pixels lose a little to premultiplied alpha.
bool closeTo(const QColor& pixel, const QColor& colour)
{
    // For example, 128 stored at alpha 200 becomes 100 and comes back as 127 or 128. Alpha itself
    // is not compared.
    constexpr int tolerance = 4;
    return std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
        && std::abs(pixel.blue() - colour.blue()) <= tolerance;
}

Coverage coverage(const QIcon& icon, const QColor& colour, QIcon::Mode mode = QIcon::Normal)
{
    // On a screen with a higher pixel ratio the image can be larger than 32 by 32, so the loops go
    // by its own size.
    const QImage image = icon.pixmap(QSize(32, 32), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint edge pixels are left out. A drawing that is below 200 throughout therefore
            // counts as empty.
            if (pixel.alpha() < 200)
                continue;
            ++result.covered;
            if (!closeTo(pixel, colour))
                result.allInColour = false;
        }
    }
    return result;
}

TEST(SystemSymbols, EverySymbolOfTheTableHasAThemeIcon)
{
    ASSERT_TRUE(SystemSymbols::registerIconTheme()) << qPrintable(SystemSymbols::iconThemeFile());
    // Gathered so that a single failure names them all with their theme icons.
    QStringList placeholders;
    for (const QString& symbol : SystemSymbols::symbolNames()) {
        const QIcon icon = SystemSymbols::icon(symbol);
        EXPECT_FALSE(icon.isNull()) << qPrintable(symbol);
        // The black passed below does not matter, as only covered is read.
        if (SystemSymbols::isPlaceholder(symbol))
            placeholders.append(symbol + QStringLiteral(" -> ") + SystemSymbols::themeIconName(symbol));
        else
            EXPECT_GT(coverage(icon, Qt::black).covered, 0) << qPrintable(symbol) << " draws nothing";
    }
    EXPECT_TRUE(placeholders.isEmpty()) << placeholders.size() << " placeholders: " << qPrintable(placeholders.join(u", "));
}

TEST(SystemSymbols, TheTableCoversTheSymbolsOfFilesAndFullScreenControls)
{
    // Spelled out here because the loop over symbolNames cannot notice a symbol that was dropped
    // from the table.
    for (const char* symbol : {"shippingbox", "hammer", "checkmark.seal", "arrow.triangle.branch", "key", "lock", "swift",
                               "c.square", "curlybraces.square", "curlybraces", "chevron.left.forwardslash.chevron.right",
                               "paintbrush", "list.bullet.indent", "text.alignleft", "doc.plaintext", "terminal", "cylinder",
                               "photo", "film", "waveform", "textformat", "doc.richtext", "doc.zipper", "doc", "rotate.right",
                               "arrow.up.right.and.arrow.down.left", "ellipsis", "sidebar.left"})
        EXPECT_FALSE(SystemSymbols::isPlaceholder(QString::fromLatin1(symbol))) << symbol;
}

TEST(SystemSymbols, AnUnknownSymbolDrawsThePlaceholder)
{
    const QString unknown = QStringLiteral("no.such.symbol");
    EXPECT_TRUE(SystemSymbols::isPlaceholder(unknown));
    const QIcon icon = SystemSymbols::icon(unknown, QColor(Qt::red));
    EXPECT_FALSE(icon.isNull());
    const Coverage drawn = coverage(icon, Qt::red);
    EXPECT_GT(drawn.covered, 0) << "the placeholder is drawn, not left empty";
    EXPECT_TRUE(drawn.allInColour);
}

TEST(SystemSymbols, IconsTakeTheTintOrThePalettesTextColour)
{
    const Coverage tinted = coverage(SystemSymbols::icon(QStringLiteral("folder"), QColor(0, 128, 255)), QColor(0, 128, 255));
    EXPECT_GT(tinted.covered, 0);
    EXPECT_TRUE(tinted.allInColour);

    // Without a tint the palette in force when drawing decides, so a
    // change to a dark palette recolours icons made before it.
    const QIcon untinted = SystemSymbols::icon(QStringLiteral("trash"));
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    // The two groups get colours far beyond the tolerance apart, so a disabled icon drawn in the
    // active colour would fail.
    dark.setColor(QPalette::Active, QPalette::WindowText, QColor(240, 240, 240));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(90, 90, 90));
    QApplication::setPalette(dark);
    const Coverage light = coverage(untinted, QColor(240, 240, 240));
    const Coverage disabled = coverage(untinted, QColor(90, 90, 90), QIcon::Disabled);
    // Both images must be rendered before this line, as the palette counts at drawing time. The
    // expectations come after it, so a failing one cannot leave the dark palette to later tests.
    QApplication::setPalette(original);
    EXPECT_GT(light.covered, 0);
    EXPECT_TRUE(light.allInColour);
    EXPECT_GT(disabled.covered, 0);
    EXPECT_TRUE(disabled.allInColour);
}

} // namespace
} // namespace vosk
