#pragma once

#include <QString>

// Where the file tools' temporaries (ToolWriteTemporaryName) may lie after a
// kill. Before a process makes its first temporary in a folder it adds the
// folder to a record of its own in the app folder, which it holds locked for
// as long as it lives; the next launch goes through the records that no live
// process holds, removes the temporaries from every folder they list, and
// then the record. Nothing is recorded while no app folder is configured.
//
// The removal trusts that no other process writes into those folders at that
// moment: it runs while the app starts, and only one copy of the app runs.
namespace duzudevi::ToolWriteTemporaries {

// Records the folder (absolute, reached without a link) unless this process
// recorded it already; returns once the record is on disk. A record that
// cannot be written does not stop the write that asked.
void noteFolder(const QString& folder);

// Removes what killed writes of earlier processes left: the regular files
// named as the temporaries are, in the folders of every record no live process
// holds. Never throws; what it cannot remove is logged and its record kept
// for the next launch.
void removeLeftovers();

} // namespace duzudevi::ToolWriteTemporaries
