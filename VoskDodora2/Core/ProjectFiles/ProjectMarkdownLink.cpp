/*
 * Sorts a link by trying the web page test first and the project file test second; a link that
 * passes neither keeps the default kind, nowhere.
 */
#include "Core/ProjectFiles/ProjectMarkdownLink.h"

#include "Core/ProjectFiles/ProjectFileLocation.h"

#include <QDir>

namespace vosk {
namespace {

bool isWebPage(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !link.host().isEmpty();
}

} // namespace

std::optional<QString> ProjectMarkdownLink::projectFilePath(const QUrl& link, const QString& folder,
                                                            const QString& rootURL)
{
    // A bare "#part" or "?query" names a place in this page, not a file.
    if (link.isRelative() && link.path().isEmpty())
        return std::nullopt;
    // The added slash marks the folder as a folder: "a.md" in "/p/docs" gives "/p/docs/a.md",
    // while without the slash "docs" would be replaced and give "/p/a.md".
    const QUrl resolved = link.isRelative() ? QUrl::fromLocalFile(folder + u'/').resolved(link) : link;
    if (!resolved.isLocalFile() || !resolved.host().isEmpty())
        return std::nullopt;
    // Cleaned before the inside check, so "/p/docs/../a.md" is judged and returned as "/p/a.md". A
    // "#part" after the file name is not carried into the path.
    const QString path = QDir::cleanPath(resolved.toLocalFile());
    if (path.isEmpty() || !ProjectFileLocation::isInside(path, rootURL))
        return std::nullopt;
    return path;
}

ProjectMarkdownLink ProjectMarkdownLink::of(const QUrl& link, const QString& folder, const QString& rootURL)
{
    if (isWebPage(link))
        return {Kind::webPage, link, {}};
    if (const std::optional<QString> path = projectFilePath(link, folder, rootURL))
        return {Kind::projectFile, {}, *path};
    return {};
}

} // namespace vosk
