#pragma once

#include "Core/StepJournals/FileSetChangeRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The steps of a recorded FileSetChange on the disk. Each reads what it
// acts on from the disk and the record alone and is safe to take again
// after a kill at any call, so the launch repeats the step a record names.
// Failures are plain sentences; success is nothing.
namespace vosk::FileSetChangeSteps {

// Makes the part's new folders, then writes each put's new bytes whole at
// its temporary name (the mode of the file it replaces, else 0644).
std::optional<QString> write(const FileSetChangeRecord::Part& part, const std::vector<QByteArray>& bytes);

// Takes back what writing made: the temporaries, then the new folders, each
// only once empty.
void removeWritten(const FileSetChangeRecord::Change& change);

// Moves each removed entry aside and each put's new bytes into place, what
// it replaces kept aside first; what was switched before is passed over.
std::optional<QString> switchIn(const FileSetChangeRecord::Change& change);

// Puts every aside back, removes the new files that replaced nothing and
// what writing made.
std::optional<QString> undo(const FileSetChangeRecord::Change& change);

// Removes the asides of a whole switch.
std::optional<QString> clear(const FileSetChangeRecord::Change& change);

} // namespace vosk::FileSetChangeSteps
