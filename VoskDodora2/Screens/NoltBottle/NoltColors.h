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

} // namespace vosk::NoltColors
