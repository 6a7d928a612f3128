/*
 * Opens a project file through the checked handle and loads its preview from that same open file,
 * so what was checked is what is read.
 */
#include "Core/ProjectFiles/ProjectFileRead.h"

#include "Core/ProjectFiles/ProjectFileHandle.h"

namespace vosk {

ProjectFileRead ProjectFileRead::load(const QString& rootURL, const QString& fileURL)
{
    const ProjectFileHandle file = ProjectFileHandle::open(rootURL, fileURL);
    switch (file.outcome()) {
    case ProjectFileHandle::Outcome::outsideRoot:
        return {Outcome::outsideRoot, {}};
    case ProjectFileHandle::Outcome::missing:
        return {Outcome::missing, {}};
    // Counts as read with default content: the file is there, so the page must not call it
    // missing.
    case ProjectFileHandle::Outcome::unreadable:
        return {Outcome::read, {}};
    case ProjectFileHandle::Outcome::opened:
        break;
    }
    if (!file.isRegularFile())
        return {Outcome::read, {}};
    return {Outcome::read, FilePreviewContent::load(file.descriptorPath())};
}

} // namespace vosk
