#include "Views/Animation/Motion.h"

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

// The box's average of a window's sum, rounded.
uchar averageOf(int sum, int window)
{
    return uchar((sum + window / 2) / window);
}

// One box pass along a row of `count` pixels of `channels` bytes each. The
// window's sum moves by one pixel at a time; beyond the ends the edge pixels
// repeat.
void boxRow(const uchar* from, uchar* to, int count, int channels, int radius)
{
    const int window = 2 * radius + 1;
    const int last = count - 1;
    // Only the ends need the repeated edge pixels: the middle reads in range.
    const int middleEnd = std::max(0, count - radius - 1);
    const int middleStart = std::min(radius, middleEnd);
    for (int channel = 0; channel < channels; ++channel) {
        const uchar* in = from + channel;
        uchar* out = to + channel;
        const auto at = [&](int index) { return int(in[std::clamp(index, 0, last) * channels]); };
        int sum = 0;
        for (int offset = -radius; offset <= radius; ++offset)
            sum += at(offset);
        int index = 0;
        for (; index < middleStart; ++index) {
            out[index * channels] = averageOf(sum, window);
            sum += at(index + radius + 1) - at(index - radius);
        }
        for (; index < middleEnd; ++index) {
            out[index * channels] = averageOf(sum, window);
            sum += int(in[(index + radius + 1) * channels]) - int(in[(index - radius) * channels]);
        }
        for (; index < count; ++index) {
            out[index * channels] = averageOf(sum, window);
            sum += at(index + radius + 1) - at(index - radius);
        }
    }
}

// One box pass down the columns: a running sum for every byte of a row,
// moved a row at a time, so the image is read row by row.
void boxColumns(const QImage& from, QImage& to, int radius)
{
    const int window = 2 * radius + 1;
    const int last = from.height() - 1;
    const int rowBytes = from.width() * (from.depth() / 8);
    const auto row = [&](int y) { return from.constScanLine(std::clamp(y, 0, last)); };
    std::vector<int> sums(std::size_t(rowBytes), 0);
    for (int offset = -radius; offset <= radius; ++offset) {
        const uchar* in = row(offset);
        for (int byte = 0; byte < rowBytes; ++byte)
            sums[std::size_t(byte)] += in[byte];
    }
    for (int y = 0; y <= last; ++y) {
        uchar* out = to.scanLine(y);
        const uchar* entering = row(y + radius + 1);
        const uchar* leaving = row(y - radius);
        for (int byte = 0; byte < rowBytes; ++byte) {
            int& sum = sums[std::size_t(byte)];
            out[byte] = averageOf(sum, window);
            sum += int(entering[byte]) - int(leaving[byte]);
        }
    }
}

void boxPass(const QImage& from, QImage& to, int radius)
{
    const int channels = from.depth() / 8;
    QImage across(from.size(), from.format());
    for (int y = 0; y < from.height(); ++y)
        boxRow(from.constScanLine(y), across.scanLine(y), from.width(), channels, radius);
    boxColumns(across, to, radius);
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
    // An alpha mask keeps its one channel: a quarter of the work.
    QImage first = image.format() == QImage::Format_Alpha8 ? image.copy()
                                                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
