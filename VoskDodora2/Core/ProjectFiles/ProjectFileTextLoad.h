#pragma once

#include "Core/ProjectFiles/ProjectFileTextLoadState.h"

#include <QString>

namespace vosk {

// The largest file read as text; a larger one is not text to the editor.
inline constexpr qint64 projectFileTextByteLimit = 16 * 1024 * 1024;

// Reads a project file for the text editor through one descriptor opened
// without following a final link and checked to lie inside the root: a file
// outside the root is refused without being read. The text comes with line
// feeds only. Blocking (for a worker thread).
ProjectFileTextLoadState loadProjectFileText(const QString& rootURL, const QString& fileURL);

} // namespace vosk
