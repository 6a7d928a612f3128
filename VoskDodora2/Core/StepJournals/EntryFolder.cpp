/*
 * Resolves a path beneath a boundary, opens the folder above the entry and keeps either its
 * descriptor or the reason there is none. The constructor settles this for the object's life, so
 * callers look at failure() before they use descriptor().
 */
#include "Core/StepJournals/EntryFolder.h"

#include "Foundation/Paths.h"
#include "Git/RepositoryPlace.h"
#include "ToolEngine/RepositoryFileWrites.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

namespace vosk {

EntryFolder::EntryFolder(const QString& boundary, const QString& relativePath)
{
    const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(boundary, relativePath);
    if (place.refusal) {
        // m_missing stays false here, so a refused path is not taken for one that is already gone.
        m_path = relativePath;
        m_failure = place.refusal;
        return;
    }
    m_path = place.path;
    // Beneath the boundary's folder as the app first opened it: a parent
    // moved and replaced since leads nowhere.
    const QString below = duzudevi::Paths::parent(duzudevi::Paths::standardized(relativePath));
    // An entry directly in the boundary has "." as its parent, passed on as an empty path.
    m_folder = duzudevi::RepositoryPlace::openFolder(boundary, below == QStringLiteral(".") ? QString() : below,
                                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!m_folder.isValid()) {
        m_missing = errno == ENOENT;
        m_failure = duzudevi::ToolFileWrites::folderFailure(duzudevi::Paths::parent(place.path), errno);
    }
}

std::optional<struct stat> EntryFolder::statusOf(const QString& relativePath) const
{
    struct stat status {};
    // Any failure of fstatat gives none, not only a name that is absent.
    if (m_failure || ::fstatat(m_folder.get(), nameOf(relativePath).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

bool EntryFolder::holdsFile(const QString& relativePath) const
{
    const std::optional<struct stat> status = statusOf(relativePath);
    return status && S_ISREG(status->st_mode);
}

// Only the last component counts: "a/x" and "b/x" are the same name in this folder.
QByteArray EntryFolder::nameOf(const QString& relativePath)
{
    return QFile::encodeName(duzudevi::Paths::lastComponent(relativePath));
}

} // namespace vosk
