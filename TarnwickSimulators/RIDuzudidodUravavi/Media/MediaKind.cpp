#include "RIDuzudidodUravavi/Media/MediaKind.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace riduzudidoduravavi {

std::optional<MediaKind> mediaKindOf(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.name().startsWith(QStringLiteral("video/")))
        return MediaKind::video;
    if (type.name().startsWith(QStringLiteral("image/")))
        return MediaKind::image;
    if (type.inherits(QStringLiteral("text/vcard")))
        return MediaKind::contact;
    return std::nullopt;
}

} // namespace riduzudidoduravavi
