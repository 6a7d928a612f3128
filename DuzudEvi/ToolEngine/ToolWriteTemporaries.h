#pragma once

#include <QByteArray>
#include <QString>

// What the file tools' temporaries (ToolWriteTemporaryName) a kill may leave.
// Before a process makes a temporary it adds its name and folder to a record
// of its own in the app folder, which it holds locked for as long as it lives;
// the next launch goes through the records that no live process holds,
// removes exactly the temporaries they name, and then the record. Nothing is
// recorded while no app folder is configured.
//
// The removal trusts that no other process writes into those folders at that
// moment: it runs while the app starts, and only one copy of the app runs.
namespace duzudevi::ToolWriteTemporaries {

// Records the temporary about to be made in the folder (absolute, reached
// without a link, open as the descriptor); returns once the record is on disk.
// A record that cannot be written does not stop the write that asked.
void noteTemporary(const QString& folder, int folderDescriptor, const QByteArray& name);

// Removes what killed writes of earlier processes left: the regular files
// that every record no live process holds names. A folder that is another one
// now than the one recorded, or is reached through a link, is left alone and
// logged. Never throws; what it cannot remove is logged and its record kept
// for the next launch.
void removeLeftovers();

} // namespace duzudevi::ToolWriteTemporaries
