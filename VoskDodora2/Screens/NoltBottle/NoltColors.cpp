/*
 * Mixes two colours by taking each from encoded sRGB to linear light and on to OKLab,
 * interpolating there, and going back the same way. Alpha skips the conversion and is interpolated
 * directly.
 */
#include "Screens/NoltBottle/NoltColors.h"

#include <array>
#include <cmath>

namespace vosk::NoltColors {
namespace {

using Triple = std::array<double, 3>;

double linearFromEncoded(double channel)
{
    // The sRGB curve is a straight line near black and a power above it; encodedFromLinear()
    // undoes both parts.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double encodedFromLinear(double channel)
{
    // A mix in OKLab can land slightly outside what sRGB can show, so each channel is held to the
    // range before encoding.
    channel = std::clamp(channel, 0.0, 1.0);
    return channel <= 0.0031308 ? 12.92 * channel : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

Triple oklabOf(const QColor& color)
{
    const double r = linearFromEncoded(color.redF());
    const double g = linearFromEncoded(color.greenF());
    const double b = linearFromEncoded(color.blueF());
    // The cube root makes the steps perceptually even; colorOf() cubes to undo it. The matrices in
    // the two functions are inverses and must change as a pair.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor colorOf(const Triple& lab, double alpha)
{
    const auto cubed = [](double value) { return value * value * value; };
    const double l = cubed(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2]);
    const double m = cubed(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2]);
    const double s = cubed(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2]);
    return QColor::fromRgbF(float(encodedFromLinear(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s)),
                            float(encodedFromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s)),
                            float(encodedFromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)),
                            float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

QColor perceptuallyMixed(const QColor& from, const QColor& to, double fraction)
{
    // std::clamp would pass NaN through, so it is caught first.
    const double share = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    const Triple a = oklabOf(from);
    const Triple b = oklabOf(to);
    Triple mixedLab;
    // From black to white at 0.5 the lightness is 0.5, which cubes to 0.125 linear and encodes to
    // about 0.39, where a plain sRGB mix gives 0.5.
    for (std::size_t index = 0; index < a.size(); ++index)
        mixedLab[index] = a[index] + (b[index] - a[index]) * share;
    return colorOf(mixedLab, from.alphaF() + (to.alphaF() - from.alphaF()) * share);
}

} // namespace vosk::NoltColors
