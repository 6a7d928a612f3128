#include "Views/Animation/Motion.h"

#include <algorithm>
#include <array>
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

// The box's average of every sum a window of `window` bytes can hold,
// rounded: one look-up per byte where a division would cost far more.
std::vector<uchar> averagesFor(int window)
{
    std::vector<uchar> averages(std::size_t(255 * window + 1));
    for (std::size_t sum = 0; sum < averages.size(); ++sum)
        averages[sum] = uchar((int(sum) + window / 2) / window);
    return averages;
}

// One box pass along a row of `count` pixels of `Channels` bytes each, the
// channels side by side as they lie. The window's sums move by one pixel at
// a time; beyond the ends the edge pixels repeat.
template<int Channels>
void boxRow(const uchar* from, uchar* to, int count, int radius, const uchar* averages)
{
    const int last = count - 1;
    std::array<int, Channels> sums{};
    for (int offset = -radius; offset <= radius; ++offset) {
        const uchar* pixel = from + std::clamp(offset, 0, last) * Channels;
        for (int channel = 0; channel < Channels; ++channel)
            sums[channel] += pixel[channel];
    }
    for (int index = 0; index < count; ++index) {
        const uchar* entering = from + std::min(index + radius + 1, last) * Channels;
        const uchar* leaving = from + std::max(index - radius, 0) * Channels;
        uchar* out = to + index * Channels;
        for (int channel = 0; channel < Channels; ++channel) {
            out[channel] = averages[sums[channel]];
            sums[channel] += int(entering[channel]) - int(leaving[channel]);
        }
    }
}

// One box pass down the columns: a running sum for every byte of a row,
// moved a row at a time, so the image is read row by row.
void boxColumns(const QImage& from, QImage& to, int radius, const uchar* averages)
{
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
            out[byte] = averages[std::size_t(sum)];
            sum += int(entering[byte]) - int(leaving[byte]);
        }
    }
}

// A box pass across and then down, through `across`, an image of the same
// size and format.
void boxPass(const QImage& from, QImage& across, QImage& to, int radius, const uchar* averages)
{
    const bool isMask = from.depth() == 8;
    for (int y = 0; y < from.height(); ++y) {
        if (isMask)
            boxRow<1>(from.constScanLine(y), across.scanLine(y), from.width(), radius, averages);
        else
            boxRow<4>(from.constScanLine(y), across.scanLine(y), from.width(), radius, averages);
    }
    boxColumns(across, to, radius, averages);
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
    QImage across(first.size(), first.format());
    if (first.isNull() || second.isNull() || across.isNull())
        return {};
    const std::vector<uchar> averages = averagesFor(2 * radius + 1);
    boxPass(first, across, second, radius, averages.data());
    boxPass(second, across, first, radius, averages.data());
    boxPass(first, across, second, radius, averages.data());
    second.setDevicePixelRatio(image.devicePixelRatio());
    return second;
}

} // namespace vosk::Motion
