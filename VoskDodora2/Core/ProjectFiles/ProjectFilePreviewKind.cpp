/*
 * Chooses a preview from a file's name first and from its bytes last. Once the file is known to
 * lie inside the root, its extension is tried as drawing, text and media in turn, and only a file
 * that none of these claims reaches the image decoder.
 */
#include "Core/ProjectFiles/ProjectFilePreviewKind.h"

#include "Core/CodeEditor/TextFileExtensions.h"
#include "Core/ProjectFiles/ProjectFileImage.h"
#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Foundation/Paths.h"

#include <QMimeDatabase>

#include <optional>
#include <string>

namespace vosk {
namespace {

bool isDrawing(const QString& fileURL, const QMimeType& type)
{
    // Either sign is enough; the type prefix also covers longer names such as "image/svg+xml".
    return duzudevi::Paths::extension(fileURL).toLower() == QLatin1String("svg") ||
           type.name().startsWith(QLatin1String("image/svg"));
}

std::optional<ProjectFilePreviewKind> kindOfFamily(const QMimeType& type)
{
    const QString name = type.name();
    if (name.startsWith(QLatin1String("image/")))
        return ProjectFilePreviewKind::image;
    if (name.startsWith(QLatin1String("video/")))
        return ProjectFilePreviewKind::video;
    if (name.startsWith(QLatin1String("audio/")))
        return ProjectFilePreviewKind::audio;
    return std::nullopt;
}

} // namespace

ProjectFilePreviewKind projectFilePreviewKind(const QString& rootURL, const QString& fileURL)
{
    if (!ProjectFileLocation::isInside(fileURL, rootURL))
        return ProjectFilePreviewKind::text;
    // MatchExtension goes by the name alone, so the file is not opened here.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileURL, QMimeDatabase::MatchExtension);
    const std::u16string name = duzudevi::Paths::lastComponent(fileURL).toStdU16String();
    // Has to come before the family check: "image/svg+xml" also starts with "image/" and would
    // open as a picture.
    if (isDrawing(fileURL, type) || TextFileExtensions::isText(name))
        return ProjectFilePreviewKind::text;
    if (const std::optional<ProjectFilePreviewKind> family = kindOfFamily(type))
        return *family;
    return ProjectFileImage::canDecode(rootURL, fileURL) ? ProjectFilePreviewKind::image : ProjectFilePreviewKind::text;
}

} // namespace vosk
