/*
 * Syncs the parent folder, since that is where a name is recorded; failing to open it and failing
 * to sync it both give false.
 */
#include "Storage/FolderSync.h"

#include "Foundation/FileDescriptor.h"
#include "Foundation/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace duzudevi {

bool syncFolderHolding(const QString& path)
{
    const FileDescriptor folder(
        ::open(QFile::encodeName(Paths::parent(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.isValid() && ::fsync(folder.get()) == 0;
}

} // namespace duzudevi
