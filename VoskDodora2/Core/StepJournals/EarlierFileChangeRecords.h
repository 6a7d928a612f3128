#pragma once

#include <QString>

// The records earlier versions kept of their changes of several files (the
// Xcode tools' "XcodeChanges", the repository installs' "FileSwitches"),
// read once at an upgrade's first launch and written again as journals of
// the one engine, their names and step kept, so that the engine finishes
// each as the earlier code would have: a change killed while writing is
// taken back, one killed while renaming is completed, an undo begun is
// ended. A kill between the new journal and the old record's removal
// carries the record over twice, which the engine's repeatable steps allow.
namespace vosk::EarlierFileChangeRecords {

// Writes each earlier record as a journal of the kind, then removes it. A
// record that cannot be read is logged and kept.
void carryOver(const QString& journalKind);

} // namespace vosk::EarlierFileChangeRecords
