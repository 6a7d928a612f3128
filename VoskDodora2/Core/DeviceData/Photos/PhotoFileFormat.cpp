/*
 * Maps a path's extension to a format and a format to its extension. Only the part after the last
 * dot counts, so "a.png.JPG" is jpeg. Going there and back can change the spelling: "jpg" comes
 * back as "jpeg".
 */
#include "Core/DeviceData/Photos/PhotoFileFormat.h"

#include <QFileInfo>

namespace vosk {

std::optional<PhotoFileFormat> photoFileFormatOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return PhotoFileFormat::jpeg;
    if (suffix == u"png")
        return PhotoFileFormat::png;
    if (suffix == u"heic")
        return PhotoFileFormat::heic;
    return std::nullopt;
}

QString preferredExtension(PhotoFileFormat format)
{
    switch (format) {
    case PhotoFileFormat::jpeg:
        return QStringLiteral("jpeg");
    case PhotoFileFormat::png:
        return QStringLiteral("png");
    case PhotoFileFormat::heic:
        return QStringLiteral("heic");
    }
    return {};
}

} // namespace vosk
