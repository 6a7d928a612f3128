#include "Views/Animation/Motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The box's rounded average of a window's sum, (sum + window / 2) / window,
// as a multiply and a shift, which the compiler can do for many bytes at
// once where a division would cost the most: exact (and within 32 bits) for
// every sum of a window up to 255 bytes wide, since the multiplier
// overshoots 2^24 / window by less than one part in sum.
class MultipliedAverage {
public:
    static constexpr int widestWindow = 255;

    explicit MultipliedAverage(int window)
        : m_half(std::uint32_t(window / 2))
        , m_multiplier(std::uint32_t(((1u << 24) + std::uint32_t(window) - 1) / std::uint32_t(window)))
    {
    }
    uchar operator()(std::uint32_t sum) const { return uchar(((sum + m_half) * m_multiplier) >> 24); }

private:
    std::uint32_t m_half;
    std::uint32_t m_multiplier;
};

// The same average of wider windows, looked up among all the sums one can hold.
class LookedUpAverage {
public:
    explicit LookedUpAverage(int window)
        : m_averages(std::size_t(255 * window + 1))
    {
        for (std::size_t sum = 0; sum < m_averages.size(); ++sum)
            m_averages[sum] = uchar((sum + std::size_t(window) / 2) / std::size_t(window));
    }
    uchar operator()(std::uint32_t sum) const { return m_averages[sum]; }

private:
    std::vector<uchar> m_averages;
};

// One box pass along a row of `count` pixels of `Channels` bytes each, the
// channels side by side as they lie, beyond the ends the edge pixels
// repeated. Every window's sum is the difference of two running totals of
// the row, so the averages do not wait on each other and the compiler
// takes many bytes at once; `totals` is room for them, reused row by row.
template<int Channels, class Average>
void boxRow(const uchar* from, uchar* to, int count, int radius, const Average& average, std::vector<std::uint32_t>& totals)
{
    const int window = 2 * radius + 1;
    // totals[p * Channels + channel]: the sum of the first p pixels of the row
    // with `radius` copies of each edge pixel on either side; all but the
    // first pixel's are written below.
    totals.resize(std::size_t((count + window) * Channels));
    std::fill_n(totals.begin(), Channels, 0u);
    std::uint32_t* total = totals.data();
    const auto addRepeated = [&](const uchar* pixel) {
        for (int channel = 0; channel < Channels; ++channel)
            total[Channels + channel] = total[channel] + pixel[channel];
        total += Channels;
    };
    for (int copy = 0; copy < radius; ++copy)
        addRepeated(from);
    for (int byte = 0; byte < count * Channels; ++byte)
        total[Channels + byte] = total[byte] + from[byte];
    total += count * Channels;
    for (int copy = 0; copy < radius; ++copy)
        addRepeated(from + (count - 1) * Channels);
    const std::uint32_t* windowStart = totals.data();
    const std::uint32_t* windowEnd = windowStart + window * Channels;
    for (int byte = 0; byte < count * Channels; ++byte)
        to[byte] = average(windowEnd[byte] - windowStart[byte]);
}

// One box pass down the columns: a running sum for every byte of a row,
// moved a row at a time, so the image is read row by row.
template<class Average>
void boxColumns(const QImage& from, QImage& to, int radius, const Average& average)
{
    const int last = from.height() - 1;
    const int rowBytes = from.width() * (from.depth() / 8);
    const auto row = [&](int y) { return from.constScanLine(std::clamp(y, 0, last)); };
    std::vector<std::uint32_t> sums(std::size_t(rowBytes), 0);
    for (int offset = -radius; offset <= radius; ++offset) {
        const uchar* in = row(offset);
        for (int byte = 0; byte < rowBytes; ++byte)
            sums[std::size_t(byte)] += in[byte];
    }
    for (int y = 0; y <= last; ++y) {
        uchar* out = to.scanLine(y);
        const uchar* entering = row(y + radius + 1);
        const uchar* leaving = row(y - radius);
        std::uint32_t* sum = sums.data();
        for (int byte = 0; byte < rowBytes; ++byte) {
            out[byte] = average(sum[byte]);
            sum[byte] += std::uint32_t(entering[byte]) - std::uint32_t(leaving[byte]);
        }
    }
}

// A box pass across and then down, through `across`, an image of the same
// size and format.
template<class Average>
void boxPass(const QImage& from, QImage& across, QImage& to, int radius, const Average& average)
{
    const bool isMask = from.depth() == 8;
    std::vector<std::uint32_t> totals;
    for (int y = 0; y < from.height(); ++y) {
        if (isMask)
            boxRow<1>(from.constScanLine(y), across.scanLine(y), from.width(), radius, average, totals);
        else
            boxRow<4>(from.constScanLine(y), across.scanLine(y), from.width(), radius, average, totals);
    }
    boxColumns(across, to, radius, average);
}

// The three passes, from `first` into `second`.
template<class Average>
void boxPasses(QImage& first, QImage& across, QImage& second, int radius, const Average& average)
{
    boxPass(first, across, second, radius, average);
    boxPass(second, across, first, radius, average);
    boxPass(first, across, second, radius, average);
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
    const int window = 2 * radius + 1;
    if (window <= MultipliedAverage::widestWindow)
        boxPasses(first, across, second, radius, MultipliedAverage(window));
    else
        boxPasses(first, across, second, radius, LookedUpAverage(window));
    second.setDevicePixelRatio(image.devicePixelRatio());
    return second;
}

} // namespace vosk::Motion
