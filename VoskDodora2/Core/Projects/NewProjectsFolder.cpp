/*
 * Remembers one folder in the user defaults under two keys and finds it again. Reading tries the
 * bookmark first and the plain path second, and accepts either only while it names an existing
 * folder. Writing always updates both keys together, so they describe the same choice.
 */
#include "Core/Projects/NewProjectsFolder.h"

#include "Core/Approvals/MacApprovals.h"
#include "Settings/UserDefaults.h"
#include "Storage/FolderBookmark.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::NewProjectsFolder {

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

std::optional<QString> bookmarkedFolder(duzudevi::UserDefaults& defaults)
{
    const std::optional<QString> text = defaults.string(bookmarkKey);
    if (!text)
        return std::nullopt;
    const QByteArray bookmark = QByteArray::fromBase64(text->toLatin1());
    const std::optional<duzudevi::FolderBookmark::Resolution> resolved = duzudevi::FolderBookmark::resolve(bookmark);
    if (!resolved || !isFolder(resolved->path))
        return std::nullopt;
    // A stale bookmark still resolved, but is written anew together with the path, so this read
    // can change the defaults.
    if (resolved->stale)
        rememberNewProjectsFolder(resolved->path);
    return resolved->path;
}

} // namespace

std::optional<QString> newProjectsFolder()
{
    const std::shared_ptr<duzudevi::UserDefaults> defaults = duzudevi::UserDefaults::shared();
    if (std::optional<QString> folder = bookmarkedFolder(*defaults))
        return folder;
    const std::optional<QString> path = defaults->string(pathKey);
    if (path && isFolder(*path))
        return QDir::cleanPath(*path);
    return std::nullopt;
}

bool isNewProjectsFolder(const QString& folder)
{
    const std::optional<QString> remembered = newProjectsFolder();
    if (!remembered)
        return false;
    // Both sides are cleaned and made canonical in the same way, so "/a/b/../c" and "/a/c" compare
    // as equal.
    return MacApprovals::canonicalPath(QDir::cleanPath(*remembered))
        == MacApprovals::canonicalPath(QDir::cleanPath(QDir(folder).absolutePath()));
}

void rememberNewProjectsFolder(const QString& folder)
{
    const std::shared_ptr<duzudevi::UserDefaults> defaults = duzudevi::UserDefaults::shared();
    const QString standardized = QDir::cleanPath(QDir(folder).absolutePath());
    defaults->setValue(pathKey, standardized);
    // Without a new bookmark the old one has to go: it is read before the path and would bring
    // back the previous folder.
    if (const std::optional<QByteArray> bookmark = duzudevi::FolderBookmark::create(standardized))
        defaults->setValue(bookmarkKey, QString::fromLatin1(bookmark->toBase64()));
    else
        defaults->remove(bookmarkKey);
}

} // namespace vosk::NewProjectsFolder
