#pragma once

#include "Core/StepJournals/StepJournal.h"
#include "Core/Templates/AppTemplateFiles.h"

#include <QList>
#include <QString>

#include <optional>

// The Game template's files put into an empty repository whole or not at
// all: written first into a hidden folder of the repository, then each
// top-level entry renamed into place, every step journaled before it is
// taken, so that the launch after a process killed midway removes a
// half-written copy, or places the rest of a whole one and makes the
// repository's first commit. Every write stays beneath the repository and
// follows no link.
namespace vosk::GameTemplateCopy {

// The journal of one copy into the repository; throws UserFacingError when it
// cannot be written.
StepJournal begin(const QString& repository);
// Writes and places the files; the failure's text. A failure while writing
// leaves nothing of them and finishes the journal; one while placing is
// left to the launch to complete.
std::optional<QString> write(StepJournal& journal, const QString& repository, const QList<AppTemplateFile>& files);
// Records that the first commit is about to be made.
void recordCommitting(StepJournal& journal);

// Completes or undoes every copy an earlier process left unfinished, and
// makes the first commit it did not live to make. The launch runs it; never
// throws, logs what it cannot do.
void finishInterrupted();

} // namespace vosk::GameTemplateCopy
