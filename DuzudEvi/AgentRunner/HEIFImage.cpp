#include "AgentRunner/HEIFImage.h"

#include "AgentRunner/HEIFObjects.h"
#include "Configuration/Vidiv.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace duzudevi::HEIFImage {

namespace {

const QString decodeHEIFAction = QStringLiteral("decode_heif_image");

// The major brands of HEIF still pictures and sequences, HEVC-coded or any.
constexpr std::array<QByteArrayView, 8> heifBrands{"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};

// A file starts with its box size (4 bytes), then "ftyp" and the major brand.
constexpr qsizetype boxTypeOffset = 4;
constexpr qsizetype majorBrandOffset = 8;
constexpr qsizetype fourCCLength = 4;

// HEVC codes a picture in blocks of up to 64 pixels a side.
constexpr int largestCodingBlock = 64;

// libheif registers its decoders when first loaded; it asks for one
// initialisation from everyone who uses it, kept for the process's lifetime.
void initialiseLibheif()
{
    [[maybe_unused]] static const heif_error initialised = heif_init(nullptr);
}

// Reports why libheif refused the picture; true when it did.
bool failed(const heif_error& error)
{
    if (error.code == heif_error_Ok)
        return false;
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Failed to decode a HEIF image"),
                         {{"action", decodeHEIFAction}, {"error", QString::fromUtf8(error.message)}});
    return true;
}

qint64 area(int width, int height)
{
    return qint64(width) * qint64(height);
}

int longestClaimedSide(const heif_image_handle* handle)
{
    return std::max({heif_image_handle_get_width(handle), heif_image_handle_get_height(handle),
                     heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle)});
}

// The stored picture and the displayed one can differ (rotation, cropping);
// libheif holds both while decoding.
bool fitsDecodeLimit(const heif_image_handle* handle, qint64 maxDecodedBytes)
{
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    if (width < 1 || height < 1)
        return false;
    const qint64 pixels = std::max(area(width, height), area(heif_image_handle_get_ispe_width(handle),
                                                              heif_image_handle_get_ispe_height(handle)));
    return pixels <= maxDecodedBytes / bytesPerDecodedPixel;
}

QImage::Format qtFormat(heif_image* image, bool hasAlpha)
{
    if (!hasAlpha)
        return QImage::Format_RGB888;
    return heif_image_is_premultiplied_alpha(image) ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
}

// libheif's rows may be padded past the picture's width.
std::optional<QImage> copied(heif_image* image, bool hasAlpha)
{
    const int bytesPerPixel = hasAlpha ? 4 : 3;
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    if (!pixels || width < 1 || height < 1 || stride < width * bytesPerPixel
        || heif_image_get_bits_per_pixel(image, heif_channel_interleaved) != bytesPerPixel * 8)
        return std::nullopt;

    QImage copy(width, height, qtFormat(image, hasAlpha));
    if (copy.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.scanLine(y), pixels + qsizetype(y) * stride, size_t(width) * size_t(bytesPerPixel));
    return copy;
}

// Reported when refused: the picture is never decoded then.
bool acceptedSize(const heif_image_handle* handle, qint64 maxDecodedBytes)
{
    if (fitsDecodeLimit(handle, maxDecodedBytes))
        return true;
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("HEIF image too large to decode"),
                         {{"action", decodeHEIFAction},
                          {"width", heif_image_handle_get_width(handle)},
                          {"height", heif_image_handle_get_height(handle)}});
    return false;
}

// With libheif's default transformations, which turn the picture upright.
std::optional<QImage> decodedRGB(const heif_image_handle* handle)
{
    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle);
    const HEIFObjects::DecodingOptions options(heif_decoding_options_alloc());
    if (!options)
        return std::nullopt;
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               options.get());
    const HEIFObjects::Image image(decoded);
    if (failed(error) || !image)
        return std::nullopt;
    return copied(image.get(), hasAlpha);
}

std::optional<QImage> decodedPrimary(heif_context* context, qint64 maxDecodedBytes)
{
    heif_image_handle* primary = nullptr;
    if (failed(heif_context_get_primary_image_handle(context, &primary)))
        return std::nullopt;
    const HEIFObjects::ImageHandle handle(primary);
    if (!acceptedSize(handle.get(), maxDecodedBytes))
        return std::nullopt;
    // A grid or overlay takes its canvas size from its own data, which may
    // claim more than the picture does; libheif refuses a side at or past
    // this limit. The coded picture itself is padded to whole coding blocks
    // before it is cropped to the shown size, so the limit leaves room for that.
    heif_context_set_maximum_image_size_limit(context, longestClaimedSide(handle.get()) + largestCodingBlock);
    return decodedRGB(handle.get());
}

} // namespace

bool recognises(QByteArrayView bytes)
{
    if (bytes.size() < majorBrandOffset + fourCCLength || bytes.sliced(boxTypeOffset, fourCCLength) != "ftyp")
        return false;
    const QByteArrayView majorBrand = bytes.sliced(majorBrandOffset, fourCCLength);
    return std::find(heifBrands.begin(), heifBrands.end(), majorBrand) != heifBrands.end();
}

std::optional<QImage> decode(const QByteArray& bytes, qint64 maxDecodedBytes)
{
    initialiseLibheif();
    const HEIFObjects::Context context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    // The bytes outlive the context, so libheif may read them where they are.
    if (failed(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()),
                                                          nullptr)))
        return std::nullopt;
    return decodedPrimary(context.get(), maxDecodedBytes);
}

} // namespace duzudevi::HEIFImage
