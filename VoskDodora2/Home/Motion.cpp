#include "Home/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vosk::Motion {
namespace {

constexpr double settledWithin = 0.001;
// A spring without damping never settles.
constexpr double smallestSettlingDamping = 0.01;

double clampedProgress(double progress)
{
    return std::clamp(progress, 0.0, 1.0);
}

// The swing's envelope shrinks at the decay rate (the damping times the
// natural frequency 2π / response) from its largest height, which grows as
// the damping lessens: this many natural periods pass until it is within a
// thousandth, each of them one response long.
double settlingPeriods(double dampingFraction)
{
    const double zeta = std::clamp(dampingFraction, smallestSettlingDamping, 1.0);
    const double height = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 1;
    return std::log(height / settledWithin) / (zeta * 2 * std::numbers::pi);
}

// One box pass along a line of pixels: `count` pixels of four premultiplied
// channels each, `stride` pixels apart, read from `from` and written to `to`.
void boxLine(const uchar* from, uchar* to, int count, int stride, int radius)
{
    const int window = 2 * radius + 1;
    for (int channel = 0; channel < 4; ++channel) {
        const auto at = [&](int index) { return int(from[std::clamp(index, 0, count - 1) * stride * 4 + channel]); };
        int sum = 0;
        for (int offset = -radius; offset <= radius; ++offset)
            sum += at(offset);
        for (int index = 0; index < count; ++index) {
            to[index * stride * 4 + channel] = uchar((sum + window / 2) / window);
            sum += at(index + radius + 1) - at(index - radius);
        }
    }
}

void boxPass(const QImage& from, QImage& to, int radius)
{
    const int width = from.width();
    const int height = from.height();
    QImage across(from.size(), from.format());
    for (int y = 0; y < height; ++y)
        boxLine(from.constScanLine(y), across.scanLine(y), width, 1, radius);
    const int pixelsPerRow = int(from.bytesPerLine() / 4);
    for (int x = 0; x < width; ++x)
        boxLine(across.constBits() + x * 4, to.bits() + x * 4, height, pixelsPerRow, radius);
}

} // namespace

double easeOut(double progress)
{
    const double remaining = 1 - clampedProgress(progress);
    return 1 - remaining * remaining * remaining;
}

double smoothStep(double progress)
{
    const double x = clampedProgress(progress);
    return x * x * (3 - 2 * x);
}

double springProgress(double seconds, double response, double dampingFraction)
{
    if (seconds <= 0)
        return 0;
    if (response <= 0)
        return 1;
    const double stiffness = 2 * std::numbers::pi / response;
    const double decay = dampingFraction * stiffness;
    if (dampingFraction >= 1)
        return 1 - (1 + stiffness * seconds) * std::exp(-stiffness * seconds);
    const double frequency = stiffness * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1
        - std::exp(-decay * seconds)
        * (std::cos(frequency * seconds) + decay / frequency * std::sin(frequency * seconds));
}

double springSettlingSeconds(double response, double dampingFraction)
{
    return settlingPeriods(dampingFraction) * response;
}

double springResponse(double settlingSeconds, double dampingFraction)
{
    return settlingSeconds / settlingPeriods(dampingFraction);
}

QImage boxBlurred(const QImage& image, int radius)
{
    if (radius < 1 || image.isNull())
        return {};
    QImage first = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage second(first.size(), first.format());
    if (first.isNull() || second.isNull())
        return {};
    boxPass(first, second, radius);
    boxPass(second, first, radius);
    boxPass(first, second, radius);
    second.setDevicePixelRatio(image.devicePixelRatio());
    return second;
}

} // namespace vosk::Motion
