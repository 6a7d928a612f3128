/*
 * Produces a picture of a page together with a hash of its pixels. capture chooses where the
 * picture comes from by whether the page is on screen, then awaits fingerprintInBackground, which
 * runs fingerprintOf away from the calling thread. Pixels are brought to one color space and one
 * byte layout before hashing, so the way an image happens to be stored does not change its hash. A
 * hash that fails does not fail the capture: the picture is then returned without a fingerprint.
 */
#include "Core/Browser/BrowserScreenshot.h"

#include "Core/Browser/WebPageSession.h"
#include "Foundation/BackgroundWork.h"

#include <QColorSpace>

#include <openssl/evp.h>

#include <functional>
#include <memory>

namespace vosk {

namespace {

// An image without a valid color space has only its format converted, so its numbers count as sRGB
// already.
QImage inSrgbRgba(const QImage& image)
{
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        return image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb))
            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace

std::optional<QByteArray> BrowserScreenshot::fingerprintOf(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage pixels = inSrgbRgba(image);
    // OpenSSL's digest, several times as fast as Qt's own on the 16 MB of a
    // large page picture.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // The size goes in first because the pixel bytes alone do not tell shapes apart: 2x8 and 4x4
    // pictures both have 64 bytes.
    const QByteArray size = (QString::number(pixels.width()) + u'x' + QString::number(pixels.height())).toUtf8();
    bool hashed = EVP_DigestUpdate(digest.get(), size.constData(), std::size_t(size.size())) == 1;
    // Row by row: a row of the image may be padded past its pixels.
    const std::size_t rowBytes = std::size_t(pixels.width()) * 4;
    for (int y = 0; hashed && y < pixels.height(); ++y)
        hashed = EVP_DigestUpdate(digest.get(), pixels.constScanLine(y), rowBytes) == 1;
    QByteArray result(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!hashed || EVP_DigestFinal_ex(digest.get(), reinterpret_cast<unsigned char*>(result.data()), &length) != 1)
        return std::nullopt;
    // The buffer has room for the longest digest OpenSSL knows; SHA-256 fills 32 bytes, and the
    // uninitialized rest must not become part of the result.
    result.truncate(int(length));
    return result;
}

QCoro::Task<std::optional<QByteArray>> BrowserScreenshot::fingerprintInBackground(QImage image)
{
    // The copy shares its pixels with the caller's image and keeps them alive until the work is
    // done.
    std::function<std::optional<QByteArray>()> work = [image] { return fingerprintOf(image); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

QCoro::Task<std::optional<BrowserScreenshot>> BrowserScreenshot::capture(QPointer<WebPageSession> page)
{
    if (!page || page->isBlank())
        co_return std::nullopt;
    QImage image;
    if (page->isShownToUser()) {
        try {
            image = co_await page->snapshot(1);
        } catch (const std::exception&) {
            co_return std::nullopt;
        }
    } else if (page->latestFrame()) {
        // Copied out before the next suspension; the page may be gone by the time the hash is
        // ready and is not touched again.
        image = page->latestFrame()->image;
    } else {
        co_return std::nullopt;
    }
    std::optional<QByteArray> fingerprint = co_await fingerprintInBackground(image);
    co_return BrowserScreenshot{image, std::move(fingerprint)};
}

} // namespace vosk
