#pragma once

#include "Git/GitDiffValues.h"

#include <QString>

// The texts a file section of the diff shows: its header's title, subtitle
// and counts, and each diff line's number and marker.
namespace vosk::DiffTexts {

// The file's name; for a rename, the old name, " → " and the new one.
QString title(const duzudevi::GitFileChanges& file);
// The file's path (old path " → " new path for a rename), after the
// repository's folder name and " · " when the sheet names repositories.
QString subtitle(const duzudevi::GitFileChanges& file, const QString& repositoryURL, bool showsRepositoryName);
// "+3" and "−2" (U+2212).
QString insertionsText(qint64 insertions);
QString deletionsText(qint64 deletions);
// A deletion's old number, else the new one; empty when that one is absent.
QString lineNumber(const duzudevi::GitDiffLine& line);
// " ", "+" or "−" (U+2212).
QString marker(duzudevi::GitDiffLine::Kind kind);
// The line's text, or one space so that an empty line keeps its height.
QString lineText(const duzudevi::GitDiffLine& line);
// The last component of a path or folder URL.
QString lastComponent(const QString& path);

} // namespace vosk::DiffTexts
