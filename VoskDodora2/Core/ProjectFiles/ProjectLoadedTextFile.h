#pragma once

#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/SyntaxDocument.h"
#include "Core/ProjectFiles/ProjectFileStamp.h"

#include <QString>

namespace vosk {

// A project file's text as the editor holds it: the text with line feeds
// only, the language its name gives (null for none), the syntax of the
// whole text, and the stamp of the file it came from or went to.
struct ProjectLoadedTextFile {
    QString text;
    const CodeLanguage* language = nullptr;
    SyntaxDocument document;
    ProjectFileStamp stamp;

    // text: already with line feeds only.
    static ProjectLoadedTextFile make(QString text, const QString& fileURL, ProjectFileStamp stamp);
};

} // namespace vosk
