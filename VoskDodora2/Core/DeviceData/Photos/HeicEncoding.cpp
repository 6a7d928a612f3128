/*
 * Encodes a QImage to HEIC bytes in memory with libheif. The picture is copied into a libheif
 * image, encoded as HEVC into a context, and the context is then written through a callback that
 * fills a QByteArray. Each libheif object is handed to an owning pointer once its creation
 * succeeded, so an early return releases what was made so far. A failing step gives an empty
 * optional.
 */
#include "Core/DeviceData/Photos/HeicEncoding.h"

#include "ModelImages/HEIFObjects.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace vosk::HeicEncoding {

namespace {

using namespace duzudevi;

using Encoder = std::unique_ptr<heif_encoder, HEIFObjects::Releaser<heif_encoder_release>>;

bool succeeded(const heif_error& error)
{
    return error.code == heif_error_Ok;
}

// The picture's pixels in libheif's interleaved RGB or RGBA layout.
HEIFObjects::Image heifPicture(const QImage& picture)
{
    const bool alpha = picture.hasAlphaChannel();
    // The byte order has to match the chroma chosen below: four bytes a pixel with alpha, three
    // without.
    const QImage source = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_image* created = nullptr;
    if (!succeeded(heif_image_create(source.width(), source.height(), heif_colorspace_RGB,
                                     alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created)))
        return nullptr;
    HEIFObjects::Image image(created);
    if (!succeeded(heif_image_add_plane(image.get(), heif_channel_interleaved, source.width(), source.height(), 8)))
        return nullptr;
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Rows are copied one by one because the two sides pad them differently. An RGB row 5 pixels
    // wide holds 15 bytes, while QImage aligns its scan lines to 16 and libheif reports its own
    // stride.
    const std::size_t rowBytes = std::size_t(source.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(pixels + qsizetype(y) * stride, source.constScanLine(y), rowBytes);
    return image;
}

// The write callback for libheif. It appends, so the output stays whole however many chunks it
// arrives in.
heif_error appendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

} // namespace

std::optional<QByteArray> encode(const QImage& picture, std::optional<double> quality)
{
    if (picture.isNull())
        return std::nullopt;
    const HEIFObjects::Context context(heif_context_alloc());
    heif_encoder* found = nullptr;
    if (!succeeded(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found)))
        return std::nullopt;
    const Encoder encoder(found);
    // Without a quality the encoder keeps its default. 0.9 becomes 90 on libheif's scale of 0 to
    // 100.
    if (quality && !succeeded(heif_encoder_set_lossy_quality(encoder.get(), static_cast<int>(std::lround(*quality * 100)))))
        return std::nullopt;
    const HEIFObjects::Image image = heifPicture(picture);
    if (!image || !succeeded(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr)))
        return std::nullopt;
    QByteArray bytes;
    heif_writer writer {1, appendTo};
    if (!succeeded(heif_context_write(context.get(), &writer, &bytes)))
        return std::nullopt;
    return bytes;
}

} // namespace vosk::HeicEncoding
