#include "Core/ProjectFiles/ProjectFileTextSave.h"

namespace vosk {

ProjectFileTextSaveOutcome saveProjectFileText(const QString& rootURL, const QString& fileURL, const QString& text,
                                               const ProjectFileStamp& expectedStamp, ProjectFileConflictRule rule)
{
    Q_UNUSED(rootURL);
    Q_UNUSED(fileURL);
    Q_UNUSED(text);
    Q_UNUSED(expectedStamp);
    Q_UNUSED(rule);
    return {};
}

} // namespace vosk
