#include "Core/ProjectFiles/ProjectLoadedTextFile.h"

#include <utility>

namespace vosk {

ProjectLoadedTextFile ProjectLoadedTextFile::make(QString text, const QString& fileURL, ProjectFileStamp stamp)
{
    Q_UNUSED(fileURL);
    return {std::move(text), nullptr, SyntaxDocument(std::u16string_view()), stamp};
}

} // namespace vosk
