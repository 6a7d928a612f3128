/*
 * Builds HEIC bytes in memory from a QImage. heic() gets an HEVC encoder from a new libheif
 * context, has heifPicture() copy the pixels into a libheif image, encodes that and collects the
 * output through appendTo(). The libheif errors pass through succeeded(), which records a test
 * failure and lets the caller return an empty result, so a failed step gives a null image or empty
 * bytes and no exception.
 */
#pragma once

// HEIC pictures made in a test with libheif's HEVC encoder, so that no
// binary fixture is kept in the tree.

#include "ModelImages/HEIFObjects.h"

#include <QByteArray>
#include <QImage>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace heiftesting {

using namespace duzudevi;

using Encoder = std::unique_ptr<heif_encoder, HEIFObjects::Releaser<heif_encoder_release>>;
using EncodingOptions = std::unique_ptr<heif_encoding_options, HEIFObjects::Releaser<heif_encoding_options_free>>;

// EXPECT and not ASSERT, because ASSERT returns without a value and this function has to hand a
// bool to its caller.
inline bool succeeded(const heif_error& error)
{
    EXPECT_EQ(error.code, heif_error_Ok) << error.message;
    return error.code == heif_error_Ok;
}

inline HEIFObjects::Image heifPicture(const QImage& picture)
{
    const bool alpha = picture.hasAlphaChannel();
    // Both formats store 8 bits per channel in the byte order R, G, B and then A, whatever the
    // machine's endianness, which is the layout of the interleaved chroma chosen below.
    const QImage source = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_image* created = nullptr;
    if (!succeeded(heif_image_create(source.width(), source.height(), heif_colorspace_RGB,
                                     alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created)))
        return nullptr;
    // Owned from here on, so the early return below releases it.
    HEIFObjects::Image image(created);
    if (!succeeded(heif_image_add_plane(image.get(), heif_channel_interleaved, source.width(), source.height(), 8)))
        return nullptr;
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Rows are copied one at a time because both sides may pad them differently: an RGB row 5
    // pixels wide has 15 bytes of pixels, but QImage keeps it in 16.
    const size_t rowBytes = size_t(source.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(pixels + qsizetype(y) * stride, source.constScanLine(y), rowBytes);
    return image;
}

// Writer callback: the last argument is the QByteArray given to heif_context_write(). It appends,
// so output that arrives in several pieces stays whole.
inline heif_error appendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// HEIC bytes of the picture, lossless with full chroma so that colours come
// back close; the orientation tells a reader how to turn it upright.
inline QByteArray heic(const QImage& picture, heif_orientation orientation = heif_orientation_normal)
{
    const HEIFObjects::Context context(heif_context_alloc());
    heif_encoder* found = nullptr;
    if (!succeeded(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found)))
        return {};
    const Encoder encoder(found);
    const HEIFObjects::Image image = heifPicture(picture);
    const EncodingOptions options(heif_encoding_options_alloc());
    options->image_orientation = orientation;
    // The null check comes first, so a picture that could not be made never reaches the encoder.
    if (!image || !succeeded(heif_encoder_set_lossless(encoder.get(), 1))
        || !succeeded(heif_encoder_set_parameter_string(encoder.get(), "chroma", "444"))
        || !succeeded(heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast"))
        || !succeeded(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), nullptr)))
        return {};
    QByteArray bytes;
    heif_writer writer{1, appendTo};
    if (!succeeded(heif_context_write(context.get(), &writer, &bytes)))
        return {};
    return bytes;
}

} // namespace heiftesting
