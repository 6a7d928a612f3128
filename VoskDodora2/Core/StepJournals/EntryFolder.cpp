#include "Core/StepJournals/EntryFolder.h"

#include "Foundation/Paths.h"
#include "ToolEngine/RepositoryFileWrites.h"
#include "ToolEngine/ToolFileWrites.h"

#include <QFile>

#include <fcntl.h>

namespace vosk {

EntryFolder::EntryFolder(const QString& boundary, const QString& relativePath)
{
    const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(boundary, relativePath);
    if (place.refusal) {
        m_path = relativePath;
        m_failure = place.refusal;
        return;
    }
    m_path = place.path;
    duzudevi::ToolFileWrites::OpenedFolder opened = duzudevi::ToolFileWrites::openFolder(duzudevi::Paths::parent(place.path));
    m_folder = std::move(opened.descriptor);
    m_failure = opened.failure;
    m_missing = m_failure && !duzudevi::Paths::existsWithoutFollowing(duzudevi::Paths::parent(place.path));
}

std::optional<struct stat> EntryFolder::statusOf(const QString& relativePath) const
{
    struct stat status {};
    if (m_failure || ::fstatat(m_folder.get(), nameOf(relativePath).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

bool EntryFolder::holdsFile(const QString& relativePath) const
{
    const std::optional<struct stat> status = statusOf(relativePath);
    return status && S_ISREG(status->st_mode);
}

QByteArray EntryFolder::nameOf(const QString& relativePath)
{
    return QFile::encodeName(duzudevi::Paths::lastComponent(relativePath));
}

} // namespace vosk
