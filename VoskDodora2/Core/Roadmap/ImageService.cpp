/*
 * Turns a subject or brief into a prompt, has the icon route draw it, and gives the result back as
 * PNG bytes of a fixed shape or size. The three public coroutines share one path: draw posts the
 * prompt, decoded reads the answer under the allocation limit, each coroutine then scales or cuts
 * the picture, and encoded writes it out again. An answer that cannot be decoded, or a picture
 * that cannot be written, ends as an invalidResponse error.
 */
#include "Core/Roadmap/ImageService.h"

#include "Core/Roadmap/ImageError.h"
#include "Core/Roadmap/ImageTools.h"
#include "Json/Json.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace vosk::ImageService {
namespace {

// A drawing is at most a few megapixels; anything that needs more to decode is refused.
constexpr int decodeAllocationLimitMB = 128;

QString styleSentence(const QStringList& styleReferences)
{
    // Only the first three names are used, so the caller's order decides which glyphs set the
    // style. An empty list adds nothing, and the prompt then ends after "no frame.".
    const QStringList named = styleReferences.mid(0, maximumStyleReferences);
    if (named.isEmpty())
        return {};
    return QStringLiteral(" Draw it in the same line style as the other icons of this set: ") + named.join(QStringLiteral(", "))
        + u'.';
}

QString lineIconPrompt(const QString& subject, const QStringList& styleReferences)
{
    return QStringLiteral("A single line icon of ") + subject.trimmed()
        + QStringLiteral(": one simple object drawn with even, rounded strokes in one dark colour on a transparent "
                         "background, no text, no fill, no frame.")
        + styleSentence(styleReferences);
}

QString mockupPrompt(const QString& title, const QString& brief)
{
    return QStringLiteral("A portrait phone app screen called \"") + title.trimmed() + QStringLiteral("\": ")
        + brief.trimmed()
        + QStringLiteral(" Show the whole screen flat and straight on, edge to edge, without a device frame or hands.");
}

QByteArray encoded(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image))
        throw ImageTools::ImageError::invalidResponse();
    return buffer.data();
}

QImage drawnPicture(const QByteArray& png)
{
    const std::optional<QImage> picture = decoded(png);
    if (!picture)
        throw ImageTools::ImageError::invalidResponse();
    return *picture;
}

// The prompt is taken by value so that it lives in the coroutine frame while the request is
// suspended.
QCoro::Task<QImage> draw(QString prompt, duzudevi::CancellationToken cancellation)
{
    const duzudevi::Json body = {{"prompt", prompt}};
    const QByteArray png = co_await ImageTools::postImageRequest(ImageTools::iconPath, body, std::move(cancellation));
    co_return drawnPicture(png);
}

} // namespace

std::optional<QImage> decoded(const QByteArray& png)
{
    QBuffer source;
    source.setData(png);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    // Without this limit the dimensions declared in a small answer could demand far more memory
    // than its bytes suggest. A picture over the limit reads as null, just like broken data.
    reader.setAllocationLimit(decodeAllocationLimitMB);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Cuts the longer direction evenly on both sides and never scales. A 1024 x 1536 picture is too
// wide (13312 > 9216), so it keeps 1536 * 6 / 13 = 708 columns starting at x = 158. A 600 x 1400
// picture is too tall and keeps 1300 rows starting at y = 50. The products are 64-bit so that they
// cannot overflow, and the minimum of 1 keeps a very thin picture from being cut to nothing.
QImage fittedToMockup(const QImage& picture)
{
    const qint64 width = picture.width();
    const qint64 height = picture.height();
    if (width * mockupHeightRatio > height * mockupWidthRatio) {
        const int fittedWidth = int(std::max<qint64>(1, height * mockupWidthRatio / mockupHeightRatio));
        return picture.copy(int((width - fittedWidth) / 2), 0, fittedWidth, int(height));
    }
    const int fittedHeight = int(std::max<qint64>(1, width * mockupHeightRatio / mockupWidthRatio));
    return picture.copy(0, int((height - fittedHeight) / 2), int(width), fittedHeight);
}

QCoro::Task<QByteArray> lineIcon(QString subject, QStringList styleReferences, duzudevi::CancellationToken cancellation)
{
    const QString prompt = lineIconPrompt(subject, styleReferences);
    QImage glyph = co_await draw(prompt, std::move(cancellation));
    // Only shrinks: 1024 x 512 becomes 128 x 64, while a glyph already within 128 px keeps its
    // size.
    if (std::max(glyph.width(), glyph.height()) > glyphSide)
        glyph = glyph.scaled(glyphSide, glyphSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    co_return encoded(glyph);
}

QCoro::Task<QByteArray> mockupScreen(QString title, QString brief, duzudevi::CancellationToken cancellation)
{
    const QString prompt = mockupPrompt(title, brief);
    const QImage screen = co_await draw(prompt, std::move(cancellation));
    co_return encoded(fittedToMockup(screen));
}

QCoro::Task<QByteArray> appIcon(QString subject, duzudevi::CancellationToken cancellation)
{
    const QImage icon = co_await draw(subject, std::move(cancellation));
    // Ignoring the aspect ratio makes the icon exactly square whatever shape the service drew.
    co_return encoded(icon.scaled(appIconSide, appIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace vosk::ImageService
