#pragma once

#include "Core/ProjectFiles/ProjectLoadedTextFile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vosk {

// What reading a project file for the text editor came to: its text, or
// that it is no text the editor can hold (binary, not decodable, or too
// large), or a failure with a sentence to show.
struct ProjectFileTextLoadState {
    enum class Kind { loaded, notText, failed };

    Kind kind = Kind::failed;
    // loaded: the file's text.
    std::optional<ProjectLoadedTextFile> file;
    // notText: the file's size in bytes.
    qint64 byteCount = 0;
    // failed: a plain sentence.
    QString message;

    static ProjectFileTextLoadState loaded(ProjectLoadedTextFile file);
    static ProjectFileTextLoadState notText(qint64 byteCount);
    static ProjectFileTextLoadState failed(QString message);
};

} // namespace vosk
