#pragma once

#include "AgentLoop/CompactionReason.h"

#include <QString>

// The run-log line that takes the place of "Compacting context..." once a
// compaction ends during a turn. It is logged as a completed step but is no
// tool call, so the turn's tool counts leave it out.
namespace vosk::CompactionNotes {

QString text(duzudevi::CompactionReason reason);
bool isNote(const QString& text);

} // namespace vosk::CompactionNotes
