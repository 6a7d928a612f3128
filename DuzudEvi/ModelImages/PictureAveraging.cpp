/*
 * Shrinks an 8-bit RGB picture by cutting its width and height into near-equal parts and giving
 * each output pixel the rounded mean of the block where a column part meets a line part. Both cuts
 * are worked out once; then, for each output row, the source lines it covers are summed per
 * channel and divided by the block's pixel count.
 */
#include "ModelImages/PictureAveraging.h"

#include <algorithm>
#include <vector>

namespace duzudevi::PictureAveraging {

namespace {

constexpr size_t channels = 3;

// Where each of count parts of a length begins; the last entry is the length.
std::vector<int> partStarts(int length, int count)
{
    std::vector<int> starts(size_t(count) + 1);
    // The product is 64-bit so that it cannot overflow an int. A length of 10 in 3 parts starts at
    // 0, 3 and 6 and ends at 10, so the last part takes the spare pixel.
    for (int part = 0; part <= count; ++part)
        starts[size_t(part)] = int(qint64(part) * length / count);
    return starts;
}

// Adds one line of a channel to the sums of the parts it lies in.
void addLine(const uchar* line, int bytesPerPixel, const std::vector<int>& columnStarts, size_t channel,
             std::vector<quint64>& sums)
{
    for (size_t part = 0; part + 1 < columnStarts.size(); ++part) {
        quint64 sum = 0;
        const uchar* end = line + qsizetype(columnStarts[part + 1]) * bytesPerPixel;
        for (const uchar* value = line + qsizetype(columnStarts[part]) * bytesPerPixel; value < end; value += bytesPerPixel)
            sum += *value;
        sums[part * channels + channel] += sum;
    }
}

// Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels gives (10 + 2) / 4
// = 3, not 2. The count must not be zero.
int average(quint64 sum, quint64 count)
{
    return int((sum + count / 2) / count);
}

} // namespace

QImage averaged(const ChannelRows& rows, QSize size, QSize reducedSize)
{
    // Refusing to enlarge also keeps every part at least one pixel long, so no block is empty and
    // average never divides by zero.
    if (reducedSize.isEmpty() || reducedSize.width() > size.width() || reducedSize.height() > size.height())
        return QImage();
    QImage reduced(reducedSize, QImage::Format_RGB32);
    if (reduced.isNull())
        return reduced;
    const std::vector<int> columnStarts = partStarts(size.width(), reducedSize.width());
    const std::vector<int> lineStarts = partStarts(size.height(), reducedSize.height());
    std::vector<quint64> sums(size_t(reducedSize.width()) * channels);
    for (int row = 0; row < reducedSize.height(); ++row) {
        // The sums are shared by all output rows, so the previous row's totals must go first.
        std::fill(sums.begin(), sums.end(), 0);
        for (int line = lineStarts[size_t(row)]; line < lineStarts[size_t(row) + 1]; ++line) {
            for (size_t channel = 0; channel < channels; ++channel) {
                const uchar* start = rows.first[channel] + qsizetype(line) * rows.bytesPerLine[channel];
                addLine(start, rows.bytesPerPixel, columnStarts, channel, sums);
            }
        }
        const quint64 lines = quint64(lineStarts[size_t(row) + 1] - lineStarts[size_t(row)]);
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(row));
        for (size_t column = 0; column < size_t(reducedSize.width()); ++column) {
            const quint64 count = lines * quint64(columnStarts[column + 1] - columnStarts[column]);
            const quint64* sum = &sums[column * channels];
            out[column] = qRgb(average(sum[0], count), average(sum[1], count), average(sum[2], count));
        }
    }
    return reduced;
}

} // namespace duzudevi::PictureAveraging
