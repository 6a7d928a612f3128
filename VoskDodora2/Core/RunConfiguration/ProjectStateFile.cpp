/*
 * Joins one fixed file name to a project folder's state directory, which is worked out again on
 * each call.
 */
#include "Core/RunConfiguration/ProjectStateFile.h"

#include "Foundation/Paths.h"
#include "Storage/ProjectStateStore.h"

namespace vosk {

ProjectStateFile::ProjectStateFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString ProjectStateFile::path(const QString& projectFolder) const
{
    return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(projectFolder), m_fileName);
}

} // namespace vosk
