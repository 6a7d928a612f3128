#include "Core/FilePreview/FilePreviewContent.h"

#include "Core/CodeEditor/TextFileExtensions.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <algorithm>

namespace vosk {
namespace {

using Kind = FilePreviewContent::Kind;

FilePreviewContent unavailable(bool isTooLarge = false)
{
    FilePreviewContent content;
    content.isTooLarge = isTooLarge;
    return content;
}

bool isTextType(const QMimeType& type)
{
    return type.inherits(QStringLiteral("text/plain")) || type.inherits(QStringLiteral("image/svg+xml"));
}

// Images Qt decodes, apart from drawings (SVG), which are documents that
// could reach for other files; those show as their text.
bool isDecodableImageType(const QMimeType& type)
{
    if (!type.name().startsWith(QLatin1String("image/")) || isTextType(type))
        return false;
    return QImageReader::supportedMimeTypes().contains(type.name().toLatin1());
}

FilePreviewContent loadImage(const QString& path, qint64 fileSize)
{
    if (fileSize > FilePreviewContent::imageByteLimit)
        return unavailable(true);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (qint64(declared.width()) * declared.height() > FilePreviewContent::imagePixelLimit)
            return unavailable(true);
        // Decoders that can (JPEG) decode straight at the smaller size.
        if (std::max(declared.width(), declared.height()) > FilePreviewContent::imageSideLimit)
            reader.setScaledSize(declared.scaled(FilePreviewContent::imageSideLimit,
                                                 FilePreviewContent::imageSideLimit, Qt::KeepAspectRatio));
    }
    // Qt's own allocation limit still refuses a header that understates.
    QImage image = reader.read();
    if (image.isNull())
        return unavailable();
    if (std::max(image.width(), image.height()) > FilePreviewContent::imageSideLimit)
        image = image.scaled(FilePreviewContent::imageSideLimit, FilePreviewContent::imageSideLimit,
                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FilePreviewContent content;
    content.kind = Kind::image;
    content.image = std::move(image);
    return content;
}

FilePreviewContent loadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unavailable();
    const QByteArray bytes = file.read(FilePreviewContent::textByteLimit);
    if (file.error() != QFileDevice::NoError)
        return unavailable();
    char more = 0;
    const bool isCut = file.getChar(&more);
    // A byte-order mark names the encoding; UTF-8 otherwise. A character cut
    // in half at the limit is dropped.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    FilePreviewContent content;
    content.kind = Kind::text;
    content.text = decoder.decode(bytes);
    content.isTextCut = isCut;
    return content;
}

FilePreviewContent loadPdf(const QString& path)
{
    std::shared_ptr<PdfPages> pages = PdfPages::open(path);
    if (!pages)
        return unavailable();
    FilePreviewContent content;
    content.kind = Kind::pdf;
    content.pdf = std::move(pages);
    return content;
}

} // namespace

FilePreviewContent FilePreviewContent::load(const QString& path)
{
    const QFileInfo info(path);
    // Only regular files: a device or a pipe would never end.
    if (!info.isFile() || !info.isReadable())
        return unavailable();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.inherits(QStringLiteral("application/pdf")))
        return loadPdf(path);
    if (isDecodableImageType(type))
        return loadImage(path, info.size());
    // A code file is text whatever the type registry calls its extension
    // (".mts", a TypeScript module, is a video stream there).
    if (isTextType(type) || TextFileExtensions::isText(info.fileName().toStdU16String()))
        return loadText(path);
    return unavailable();
}

} // namespace vosk
