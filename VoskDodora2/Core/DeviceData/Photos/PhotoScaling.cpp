#include "Core/DeviceData/Photos/PhotoScaling.h"

#include <algorithm>
#include <vector>

namespace vosk::PhotoScaling {

namespace {

constexpr int channels = 3;

// Where each of count parts of a length begins, the parts as equal as whole
// pixels allow, so that the picture's content is not shifted; the last entry
// is the length.
std::vector<int> partStarts(int length, int count)
{
    std::vector<int> starts(size_t(count) + 1);
    for (int part = 0; part <= count; ++part)
        starts[size_t(part)] = int(qint64(part) * length / count);
    return starts;
}

// Adds one line's pixels to the sums of the parts of the line they lie in.
void addLine(const uchar* line, const std::vector<int>& columnStarts, std::vector<quint64>& sums)
{
    for (size_t part = 0; part + 1 < columnStarts.size(); ++part) {
        quint64 red = 0;
        quint64 green = 0;
        quint64 blue = 0;
        const uchar* end = line + qsizetype(columnStarts[part + 1]) * channels;
        for (const uchar* pixel = line + qsizetype(columnStarts[part]) * channels; pixel < end; pixel += channels) {
            red += pixel[0];
            green += pixel[1];
            blue += pixel[2];
        }
        sums[part * channels] += red;
        sums[part * channels + 1] += green;
        sums[part * channels + 2] += blue;
    }
}

int average(quint64 sum, quint64 count)
{
    return int((sum + count / 2) / count);
}

// Each pixel the average of the part of the picture it covers.
QImage averagedParts(const QImage& picture, QSize reducedSize)
{
    QImage reduced(reducedSize, QImage::Format_RGB32);
    if (reduced.isNull())
        return reduced;
    const std::vector<int> columnStarts = partStarts(picture.width(), reducedSize.width());
    const std::vector<int> lineStarts = partStarts(picture.height(), reducedSize.height());
    std::vector<quint64> sums(size_t(reducedSize.width()) * channels);
    for (int row = 0; row < reducedSize.height(); ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int line = lineStarts[size_t(row)]; line < lineStarts[size_t(row) + 1]; ++line)
            addLine(picture.constScanLine(line), columnStarts, sums);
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

} // namespace

QImage scaledSmoothly(const QImage& picture, QSize size)
{
    // Parts of half the whole reduction leave Qt a picture twice the size
    // asked, so that its own averaging still decides every pixel.
    const int reduction = std::min(picture.width() / std::max(size.width(), 1), picture.height() / std::max(size.height(), 1)) / 2;
    if (picture.format() != QImage::Format_RGB888 || reduction < 2)
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QSize reducedSize(picture.width() / reduction, picture.height() / reduction);
    return averagedParts(picture, reducedSize).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vosk::PhotoScaling
