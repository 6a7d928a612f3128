#include "Core/LocalRuns/LocalFilePath.h"

#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace vosk::LocalFilePath {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict: every "%" starts two hex digits and the bytes are UTF-8. An
// encoded "/" or NUL would let one component pass for several, or cut the
// path short at the file system, so either refuses the path.
std::optional<QString> percentDecoded(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            decoded.append(bytes[i]);
            continue;
        }
        if (i + 2 >= bytes.size())
            return std::nullopt;
        const int high = hexValue(bytes[i + 1]);
        const int low = hexValue(bytes[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char value = char(high * 16 + low);
        if (value == '/' || value == '\0')
            return std::nullopt;
        decoded.append(value);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(decoded);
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
            return Redirect{requestPath + u'/'};
        const QString index = path + QStringLiteral("/index.html");
        const QFileInfo indexFile(index);
        if (!indexFile.isFile() || !staysInside(canonicalRoot, index))
            return std::nullopt;
        return File{index};
    }
    return File{path};
}

} // namespace vosk::LocalFilePath
