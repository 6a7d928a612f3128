#pragma once

#include <QColor>

#include <algorithm>

// Colour helpers of the bottle's drawing.
namespace vosk::NoltColors {

inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// From one colour to the other by a fraction held to 0…1.
inline QColor mixed(const QColor& from, const QColor& to, double fraction)
{
    const float share = float(std::clamp(fraction, 0.0, 1.0));
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share, from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share, from.alphaF() + (to.alphaF() - from.alphaF()) * share);
}

// From one colour to the other by a fraction held to 0…1, through OKLab, so
// that the colours between look evenly spaced: black and white meet at a
// mid grey rather than sRGB's light one. Opacity mixes linearly; a fraction
// that is not a number counts as 0.
QColor perceptuallyMixed(const QColor& from, const QColor& to, double fraction);

} // namespace vosk::NoltColors
