/*
 * Resizes an image in two passes: resampleRows changes the width and leaves float rows at the
 * source height, then resampleColumns changes the height and writes bytes. Both take source
 * positions and weights from tapsFor, which builds one table per axis, so weights are not
 * recomputed for every pixel. Rounding and clamping wait until the second pass, because the filter
 * can swing below 0 or above 255 in between.
 */
#include "RIDuzudidodUravavi/Screenshots/LanczosScaler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace riduzudidoduravavi {

namespace {

constexpr double lobes = 3;

// A windowed sinc that is zero from distance 3 outwards. Distance 0 is separate because the
// formula would divide 0 by 0. Weights can be negative: distance 1.5 gives 3 * -1 * 1 / 22.2,
// about -0.135.
double lanczosWeight(double distance)
{
    if (distance == 0)
        return 1;
    if (std::abs(distance) >= lobes)
        return 0;
    const double pi = std::numbers::pi * distance;
    return lobes * std::sin(pi) * std::sin(pi / lobes) / (pi * pi);
}

// The source taps and normalised weights of one output position.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> tapsFor(int sourceLength, int targetLength)
{
    const double ratio = double(targetLength) / double(sourceLength);
    // When shrinking, distances are scaled by the ratio so the filter spans more source pixels;
    // when enlarging, stretch stays 1 and the reach is 3 pixels each way.
    const double stretch = std::min(ratio, 1.0);
    const double support = lobes / stretch;
    std::vector<Taps> table(static_cast<std::size_t>(targetLength));
    for (int output = 0; output < targetLength; ++output) {
        // The halves align pixel centres rather than edges. Going from 100 to 50, output 10 has
        // centre 10.5 / 0.5 - 0.5 = 20.5 and support 6, so it reads inputs 15 to 26.
        const double center = (output + 0.5) / ratio - 0.5;
        const int first = std::max(0, int(std::floor(center - support)) + 1);
        const int last = std::min(sourceLength - 1, int(std::floor(center + support)));
        Taps& taps = table[std::size_t(output)];
        taps.first = first;
        double sum = 0;
        for (int input = first; input <= last; ++input) {
            const double weight = lanczosWeight((input - center) * stretch);
            taps.weights.push_back(float(weight));
            sum += weight;
        }
        if (taps.weights.empty()) {
            taps.first = std::clamp(int(std::lround(center)), 0, sourceLength - 1);
            taps.weights.push_back(1);
            sum = 1;
        }
        // Taps cut off at an image edge change the raw sum, so each set is scaled to add up to 1;
        // otherwise flat areas would change brightness near the borders.
        for (float& weight : taps.weights)
            weight = float(weight / sum);
    }
    return table;
}

// Channel order B, G, R, A of a little-endian 32-bit pixel.
constexpr int channels = 4;

std::vector<float> resampleRows(const QImage& source, int targetWidth)
{
    const std::vector<Taps> table = tapsFor(source.width(), targetWidth);
    std::vector<float> rows(std::size_t(targetWidth) * std::size_t(source.height()) * channels);
    for (int y = 0; y < source.height(); ++y) {
        const uchar* line = source.constScanLine(y);
        float* out = rows.data() + std::size_t(y) * std::size_t(targetWidth) * channels;
        for (int x = 0; x < targetWidth; ++x) {
            const Taps& taps = table[std::size_t(x)];
            float sums[channels] = {0, 0, 0, 0};
            const uchar* pixel = line + std::size_t(taps.first) * channels;
            for (const float weight : taps.weights) {
                for (int channel = 0; channel < channels; ++channel)
                    sums[channel] += weight * float(pixel[channel]);
                pixel += channels;
            }
            std::copy(sums, sums + channels, out + std::size_t(x) * channels);
        }
    }
    return rows;
}

// Rounds first, then limits the result to 0 up to the ceiling: with ceiling 128, 131.2 becomes 128
// and -3.2 becomes 0.
uchar toByte(float value, float ceiling)
{
    return uchar(std::clamp(std::lround(value), 0L, long(ceiling)));
}

// The target must be as wide as the rows were built, since its width sets the stride into that
// buffer.
void resampleColumns(const std::vector<float>& rows, int sourceHeight, QImage& target)
{
    const int width = target.width();
    const std::vector<Taps> table = tapsFor(sourceHeight, target.height());
    std::vector<float> sums(std::size_t(width) * channels);
    for (int y = 0; y < target.height(); ++y) {
        const Taps& taps = table[std::size_t(y)];
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::size_t tap = 0; tap < taps.weights.size(); ++tap) {
            const float weight = taps.weights[tap];
            const float* row = rows.data() + std::size_t(taps.first + int(tap)) * std::size_t(width) * channels;
            for (std::size_t index = 0; index < sums.size(); ++index)
                sums[index] += weight * row[index];
        }
        uchar* line = target.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const float* pixel = sums.data() + std::size_t(x) * channels;
            // Premultiplied: no colour may exceed the pixel's alpha after the filter's ringing.
            const uchar alpha = toByte(pixel[3], 255);
            for (int channel = 0; channel < 3; ++channel)
                line[x * channels + channel] = toByte(pixel[channel], float(alpha));
            line[x * channels + 3] = alpha;
        }
    }
}

} // namespace

QImage lanczosScaled(const QImage& source, QSize target)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "channel order assumes little-endian pixels");
    if (source.isNull() || target.isEmpty())
        return {};
    // Filtering premultiplied colours keeps the colour of transparent pixels from bleeding into
    // their neighbours. The passes also rely on this format's four bytes per pixel.
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage scaled(target, QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return {};
    const std::vector<float> rows = resampleRows(premultiplied, target.width());
    resampleColumns(rows, premultiplied.height(), scaled);
    return scaled;
}

} // namespace riduzudidoduravavi
