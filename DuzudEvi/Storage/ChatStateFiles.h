#pragma once

#include <QString>
#include <optional>

// Logged file steps shared by the chat state files and the chat attachments.
namespace duzudevi::ChatStateFiles {

// Makes the folder, with missing parents, when nothing exists at the path;
// an existing path (even a plain file) counts as done. A failure is logged as
// "Failed to create chat state directory" under the given action.
bool ensureFolder(const QString& path, const QString& action);

// Moves a state file that could not be read or decoded beside itself (see
// StateFile::setAside), so that the next save cannot replace what is in it,
// and logs where it went or why it stayed. Gives the new path.
std::optional<QString> setAsideUnreadable(const QString& path);

} // namespace duzudevi::ChatStateFiles
