/*
 * Encodes a page picture as JPEG and tells whether it is a single flat colour, either on the
 * calling thread or on a worker. Failure shows as empty data from jpeg and as no value from
 * encode.
 */
#include "Core/Browser/PagePictureEncoding.h"

#include "Foundation/BackgroundWork.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>
#include <functional>

namespace vosk::PagePictureEncoding {

QByteArray jpeg(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    // A failed write returns empty data, not the bytes that may already be in the buffer.
    if (!writer.write(picture))
        return {};
    return data;
}

bool isOneColour(const QImage& picture)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return false;
    // Compared as the 32-bit words of premultiplied RGBA, so pixels that
    // differ only in a colour nobody sees (fully transparent) count as one.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    quint32 first = 0;
    std::memcpy(&first, pixels.constScanLine(0), sizeof first);
    for (int y = 0; y < pixels.height(); ++y) {
        // Rows are fetched one at a time, at four bytes a pixel. The first differing pixel ends
        // the scan, so only a flat picture is read to its end.
        const auto* row = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

std::optional<EncodedPagePicture> encode(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    EncodedPagePicture encoded{jpeg(picture), isOneColour(picture)};
    if (encoded.jpeg.isEmpty())
        return std::nullopt;
    return encoded;
}

QCoro::Task<std::optional<EncodedPagePicture>> encodeInBackground(QImage picture)
{
    // The picture is captured by value, so its pixels outlive the caller's copy; QImage shares
    // them, which keeps the copy cheap.
    std::function<std::optional<EncodedPagePicture>()> work = [picture] { return encode(picture); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk::PagePictureEncoding
