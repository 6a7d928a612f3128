/*
 * Decodes project pictures from an already checked descriptor instead of from their path. Both
 * functions go through openRegularFile, then let QImageReader judge the content and turn drawings
 * away. The handle has to outlive the reader, because the reader's path names the descriptor only
 * while it is open.
 */
#include "Core/ProjectFiles/ProjectFileImage.h"

#include "Core/ProjectFiles/ProjectFileHandle.h"

#include <QImageReader>

#include <algorithm>
#include <optional>

namespace vosk {
namespace {

std::optional<ProjectFileHandle> openRegularFile(const QString& rootURL, const QString& fileURL)
{
    ProjectFileHandle handle = ProjectFileHandle::open(rootURL, fileURL);
    if (handle.outcome() != ProjectFileHandle::Outcome::opened || !handle.isRegularFile())
        return std::nullopt;
    return handle;
}

bool isDrawing(const QByteArray& format)
{
    // The prefix covers both "svg" and the compressed "svgz".
    return format.startsWith("svg");
}

} // namespace

bool ProjectFileImage::canDecode(const QString& rootURL, const QString& fileURL)
{
    const std::optional<ProjectFileHandle> file = openRegularFile(rootURL, fileURL);
    if (!file)
        return false;
    QImageReader reader(file->descriptorPath());
    return reader.canRead() && !isDrawing(reader.format());
}

QImage ProjectFileImage::read(const QString& rootURL, const QString& fileURL, int maximumSide)
{
    const std::optional<ProjectFileHandle> file = openRegularFile(rootURL, fileURL);
    if (!file)
        return {};
    QImageReader reader(file->descriptorPath());
    // Applies the orientation stored in the picture, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    if (!reader.canRead() || isDrawing(reader.format()))
        return {};
    const QSize declared = reader.size();
    // Decoders that can (JPEG) decode straight at the smaller size; Qt's own
    // allocation limit still refuses a header that understates.
    if (declared.isValid() && std::max(declared.width(), declared.height()) > maximumSide)
        reader.setScaledSize(declared.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Catches pictures whose size was not known before decoding. A failed read gives a null image
    // with sides of 0, which passes through as it is.
    if (std::max(image.width(), image.height()) > maximumSide)
        image = image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace vosk
