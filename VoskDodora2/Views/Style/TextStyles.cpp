/*
 * Derives each font from a base font by multiplying its size by a ratio, in whichever unit the
 * base carries. Named styles take their ratio from a table over 17 points, while design sizes are
 * divided by a 13-point body.
 */
#include "Views/Style/TextStyles.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vosk::TextStyles {

namespace {

// The styles' point sizes at the default body size of 17 points.
constexpr double bodyPoints = 17.0;

double pointsAtDefaultSize(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle: return 34;
    case TextStyle::Title: return 28;
    case TextStyle::Title2: return 22;
    case TextStyle::Title3: return 20;
    case TextStyle::Headline: return 17;
    case TextStyle::Body: return 17;
    case TextStyle::Callout: return 16;
    case TextStyle::Subheadline: return 15;
    case TextStyle::Footnote: return 13;
    case TextStyle::Caption: return 12;
    case TextStyle::Caption2: return 11;
    }
    return bodyPoints;
}

// A base font given in pixels keeps its unit.
void scale(QFont& font, const QFont& base, double ratio)
{
    // A font set in pixels reports a point size of -1. Pixel sizes are whole numbers and must be
    // above zero, hence the rounding and the floor of 1.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * ratio);
    else
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * ratio)));
}

} // namespace

double sizeRatio(TextStyle style)
{
    // LargeTitle gives 34 / 17 = 2, so a 10-point base becomes 20 points.
    return pointsAtDefaultSize(style) / bodyPoints;
}

QFont font(TextStyle style, const QFont& base)
{
    QFont styled = base;
    scale(styled, base, sizeRatio(style));
    if (style == TextStyle::Headline)
        styled.setWeight(QFont::DemiBold);
    return styled;
}

QFont font(TextStyle style)
{
    return font(style, QGuiApplication::font());
}

QFont monospacedFont(TextStyle style)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont styled = font(style);
    // Only the families come from the system's fixed font; size and weight stay those of the
    // style, so a monospaced headline is still semibold.
    styled.setFamilies(fixed.families());
    styled.setStyleHint(QFont::Monospace);
    return styled;
}

QFont atDesignPoints(double points, const QFont& base)
{
    QFont sized = base;
    // With a 10-point base, 26 design points become 10 * 26 / 13 = 20 points.
    scale(sized, base, points / designBodyPoints);
    return sized;
}

} // namespace vosk::TextStyles
