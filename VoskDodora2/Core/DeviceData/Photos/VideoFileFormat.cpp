/*
 * Maps between the two containers and their file extensions, looking only at the path's last
 * suffix: "a.MOV" gives mov, "a.m4v" gives none.
 */
#include "Core/DeviceData/Photos/VideoFileFormat.h"

#include <QFileInfo>

namespace vosk {

std::optional<VideoFileFormat> videoFileFormatOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"mov")
        return VideoFileFormat::mov;
    if (suffix == u"mp4")
        return VideoFileFormat::mp4;
    return std::nullopt;
}

QString extension(VideoFileFormat format)
{
    return format == VideoFileFormat::mov ? QStringLiteral("mov") : QStringLiteral("mp4");
}

} // namespace vosk
