#include "ModelImages/HEIFImage.h"

#include "Configuration/Vidiv.h"
#include "ModelImages/HEIFObjects.h"
#include "ModelImages/PictureAveraging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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

void releaseImage(void* image)
{
    heif_image_release(static_cast<heif_image*>(image));
}

// The decoded pixels where libheif left them, the picture owning them: a
// camera's picture is tens of megabytes, not worth copying. libheif's rows,
// which may be padded past the picture's width, are aligned as QImage needs
// them; a copy is made only if they were not.
std::optional<QImage> pictureOf(HEIFObjects::Image image, bool hasAlpha)
{
    const int bytesPerPixel = hasAlpha ? 4 : 3;
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || width < 1 || height < 1 || stride < width * bytesPerPixel
        || heif_image_get_bits_per_pixel(image.get(), heif_channel_interleaved) != bytesPerPixel * 8)
        return std::nullopt;

    const QImage::Format format = qtFormat(image.get(), hasAlpha);
    const bool aligned = reinterpret_cast<quintptr>(pixels) % 4 == 0 && stride % 4 == 0;
    QImage picture = aligned ? QImage(pixels, width, height, stride, format, releaseImage, image.get())
                             : QImage(pixels, width, height, stride, format).copy();
    if (picture.isNull())
        return std::nullopt;
    if (aligned)
        image.release();
    return picture;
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
HEIFObjects::Image decodedAs(const heif_image_handle* handle, heif_colorspace colorspace, heif_chroma chroma)
{
    const HEIFObjects::DecodingOptions options(heif_decoding_options_alloc());
    if (!options)
        return nullptr;
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, colorspace, chroma, options.get());
    HEIFObjects::Image image(decoded);
    if (failed(error))
        return nullptr;
    return image;
}

std::optional<QImage> decodedRGB(const heif_image_handle* handle)
{
    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle);
    HEIFObjects::Image image
        = decodedAs(handle, heif_colorspace_RGB, hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    if (!image)
        return std::nullopt;
    return pictureOf(std::move(image), hasAlpha);
}

constexpr std::array<heif_channel, 3> rgbPlanes{heif_channel_R, heif_channel_G, heif_channel_B};

// The rows of the red, green and blue planes, when each is 8-bit and of the
// picture's size.
std::optional<PictureAveraging::ChannelRows> planeRows(const heif_image* image, QSize size)
{
    PictureAveraging::ChannelRows rows;
    for (size_t channel = 0; channel < rgbPlanes.size(); ++channel) {
        const heif_channel plane = rgbPlanes[channel];
        int stride = 0;
        const uint8_t* first = heif_image_get_plane_readonly(image, plane, &stride);
        if (!first || heif_image_get_bits_per_pixel(image, plane) != 8 || heif_image_get_width(image, plane) != size.width()
            || heif_image_get_height(image, plane) != size.height() || stride < size.width())
            return std::nullopt;
        rows.first[channel] = first;
        rows.bytesPerLine[channel] = stride;
    }
    return rows;
}

// Planar RGB is what libheif makes of the codec's YCbCr on the way to
// interleaved pixels, so asking for it spares the second conversion.
std::optional<QImage> decodedReduced(const heif_image_handle* handle, int reduction)
{
    const HEIFObjects::Image image = decodedAs(handle, heif_colorspace_RGB, heif_chroma_444);
    if (!image)
        return std::nullopt;
    const QSize size(heif_image_get_width(image.get(), heif_channel_R), heif_image_get_height(image.get(), heif_channel_R));
    const std::optional<PictureAveraging::ChannelRows> rows = planeRows(image.get(), size);
    if (!rows || size.width() < reduction || size.height() < reduction)
        return std::nullopt;
    QImage reduced = PictureAveraging::averaged(*rows, size, QSize(size.width() / reduction, size.height() / reduction));
    if (reduced.isNull())
        return std::nullopt;
    return reduced;
}

// The bytes outlive the context, so libheif may read them where they are.
HEIFObjects::Context readContext(const QByteArray& bytes)
{
    initialiseLibheif();
    HEIFObjects::Context context(heif_context_alloc());
    if (!context
        || failed(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()),
                                                             nullptr)))
        return nullptr;
    return context;
}

HEIFObjects::ImageHandle primaryHandle(heif_context* context)
{
    heif_image_handle* primary = nullptr;
    if (failed(heif_context_get_primary_image_handle(context, &primary)))
        return nullptr;
    return HEIFObjects::ImageHandle(primary);
}

// The primary's handle when its size is accepted, libheif then told to
// refuse anything larger.
HEIFObjects::ImageHandle acceptedPrimary(heif_context* context, qint64 maxDecodedBytes)
{
    HEIFObjects::ImageHandle handle = primaryHandle(context);
    if (!handle || !acceptedSize(handle.get(), maxDecodedBytes))
        return nullptr;
    // A grid or overlay takes its canvas size from its own data, which may
    // claim more than the picture does; libheif refuses a side at or past
    // this limit. The coded picture itself is padded to whole coding blocks
    // before it is cropped to the shown size, so the limit leaves room for that.
    heif_context_set_maximum_image_size_limit(context, longestClaimedSide(handle.get()) + largestCodingBlock);
    return handle;
}

int longerSide(const heif_image_handle* handle)
{
    return std::max(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// Whether the thumbnail has the primary's shape, each side within the pixel
// and a half that rounding and coding may take.
bool sameShape(const heif_image_handle* thumbnail, const heif_image_handle* primary)
{
    const int primaryWidth = heif_image_handle_get_width(primary);
    const int primaryHeight = heif_image_handle_get_height(primary);
    const int width = heif_image_handle_get_width(thumbnail);
    const int height = heif_image_handle_get_height(thumbnail);
    if (primaryWidth < 1 || primaryHeight < 1 || width < 1 || height < 1)
        return false;
    const double scale = double(longerSide(thumbnail)) / longerSide(primary);
    return std::abs(primaryWidth * scale - width) <= 1.5 && std::abs(primaryHeight * scale - height) <= 1.5;
}

// The primary's smallest thumbnail of the shape and size asked, if any.
HEIFObjects::ImageHandle fittingThumbnail(const heif_image_handle* primary, int leastLongerSide)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count < 1)
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    HEIFObjects::ImageHandle chosen;
    for (const heif_item_id id : ids) {
        heif_image_handle* found = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &found).code != heif_error_Ok)
            continue;
        HEIFObjects::ImageHandle thumbnail(found);
        if (longerSide(thumbnail.get()) < leastLongerSide || !sameShape(thumbnail.get(), primary))
            continue;
        if (!chosen || longerSide(thumbnail.get()) < longerSide(chosen.get()))
            chosen = std::move(thumbnail);
    }
    return chosen;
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
    const HEIFObjects::Context context = readContext(bytes);
    if (!context)
        return std::nullopt;
    const HEIFObjects::ImageHandle handle = acceptedPrimary(context.get(), maxDecodedBytes);
    if (!handle)
        return std::nullopt;
    return decodedRGB(handle.get());
}

std::optional<QImage> decodeReduced(const QByteArray& bytes, int reduction, qint64 maxDecodedBytes)
{
    if (reduction < 2)
        return std::nullopt;
    const HEIFObjects::Context context = readContext(bytes);
    if (!context)
        return std::nullopt;
    const HEIFObjects::ImageHandle handle = acceptedPrimary(context.get(), maxDecodedBytes);
    if (!handle || heif_image_handle_has_alpha_channel(handle.get()))
        return std::nullopt;
    return decodedReduced(handle.get(), reduction);
}

std::optional<QImage> decodeThumbnail(const QByteArray& bytes, int leastLongerSide, qint64 maxDecodedBytes)
{
    const HEIFObjects::Context context = readContext(bytes);
    if (!context)
        return std::nullopt;
    const HEIFObjects::ImageHandle primary = primaryHandle(context.get());
    if (!primary)
        return std::nullopt;
    const HEIFObjects::ImageHandle thumbnail = fittingThumbnail(primary.get(), leastLongerSide);
    if (!thumbnail || !acceptedSize(thumbnail.get(), maxDecodedBytes))
        return std::nullopt;
    return decodedRGB(thumbnail.get());
}

} // namespace duzudevi::HEIFImage
