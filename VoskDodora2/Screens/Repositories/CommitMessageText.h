#pragma once

#include <QString>

// A commit message as the history list shows it.
namespace vosk::CommitMessageText {

// Re-flowed for reading: the subject and the second line keep lines of
// their own, hard-wrapped body lines join with one space, each list item
// ("- ", "* ", "+ ", "• ", "1. ", "2) ") starts a line, and a run of blank
// lines becomes one empty line. Nothing stands before or after the text.
QString display(const QString& message);

// The line starts a list item.
bool isListItem(const QString& line);

} // namespace vosk::CommitMessageText
