#pragma once

#include "Core/ProjectFiles/ProjectTextFolders.h"

#include <QByteArray>
#include <QString>

namespace vosk::project_text_folders {

// The file at a path below the folder's root with exactly these bytes; its path.
inline QString writtenFile(const ProjectTextFolders& folder, const QString& relative, const QByteArray& bytes)
{
    const QString path = folder.file(relative);
    writeFile(path, bytes);
    return path;
}

} // namespace vosk::project_text_folders
