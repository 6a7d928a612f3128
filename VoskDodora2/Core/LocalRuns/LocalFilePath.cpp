#include "Core/LocalRuns/LocalFilePath.h"

#include "Foundation/Paths.h"
#include "Foundation/StrictPercentDecoding.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace vosk::LocalFilePath {
namespace {

// Strict: every "%" starts two hex digits and the bytes are UTF-8. An
// encoded "/" or NUL would let one component pass for several, or cut the
// path short at the file system, so either refuses the path.
std::optional<QString> percentDecoded(const QString& text)
{
    const std::optional<QByteArray> decoded = duzudevi::strictPercentDecoded(text.toUtf8(), QByteArrayView("/\0", 2));
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

// Whether the path, with every link resolved, still lies in the folder.
bool staysInside(const QString& canonicalRoot, const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && duzudevi::Paths::contains(canonicalRoot, canonical);
}

// The folder's own path on this server, each name encoded again: the path
// as received may begin "//" or "/\", which a browser reads as another host.
QString folderLocation(const QStringList& components)
{
    QString location;
    for (const QString& component : components)
        location += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(component, "!$&'()*+,;=:@"));
    return location + u'/';
}

} // namespace

std::optional<Found> resolve(const QString& root, const QString& requestPath)
{
    const std::optional<QString> decoded = percentDecoded(requestPath);
    if (!decoded || !decoded->startsWith(u'/'))
        return std::nullopt;
    const QStringList components = decoded->split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        if (component.startsWith(u'.'))
            return std::nullopt;
    }
    const QString standardRoot = duzudevi::Paths::standardized(root);
    const QString path = duzudevi::Paths::standardized(standardRoot + u'/' + components.join(u'/'));
    if (!duzudevi::Paths::contains(standardRoot, path))
        return std::nullopt;
    const QString canonicalRoot = QFileInfo(standardRoot).canonicalFilePath();
    const QFileInfo item(path);
    if (canonicalRoot.isEmpty() || !item.exists() || !staysInside(canonicalRoot, path))
        return std::nullopt;
    if (item.isDir()) {
        if (!decoded->endsWith(u'/'))
            return Redirect{folderLocation(components)};
        const QString index = path + QStringLiteral("/index.html");
        const QFileInfo indexFile(index);
        if (!indexFile.isFile() || !staysInside(canonicalRoot, index))
            return std::nullopt;
        return File{index};
    }
    return File{path};
}

} // namespace vosk::LocalFilePath
