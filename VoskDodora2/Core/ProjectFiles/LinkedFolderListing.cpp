/*
 * Opens the parent unless the link is the root; cleanPath drops a trailing slash first, so "/p/a/"
 * gives "/p".
 */
#include "Core/ProjectFiles/LinkedFolderListing.h"

#include "Core/ProjectFiles/ProjectFileLocation.h"
#include "Foundation/Paths.h"

#include <QDir>

namespace vosk::LinkedFolderListing {

QString folderToList(const QString& rootURL, const QString& linkedFolder)
{
    if (ProjectFileLocation::isSame(linkedFolder, rootURL))
        return rootURL;
    return duzudevi::Paths::parent(QDir::cleanPath(linkedFolder));
}

} // namespace vosk::LinkedFolderListing
