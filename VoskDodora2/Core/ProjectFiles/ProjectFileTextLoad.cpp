#include "Core/ProjectFiles/ProjectFileTextLoad.h"

namespace vosk {

ProjectFileTextLoadState loadProjectFileText(const QString& rootURL, const QString& fileURL)
{
    Q_UNUSED(rootURL);
    Q_UNUSED(fileURL);
    return ProjectFileTextLoadState::failed(QString());
}

} // namespace vosk
