#pragma once

#include <QString>

// The logged folder step shared by the chat state files and the chat attachments.
namespace duzudevi::ChatStateFiles {

// Makes the folder, with missing parents, when nothing exists at the path;
// an existing path (even a plain file) counts as done. A failure is logged as
// "Failed to create chat state directory" under the given action.
bool ensureFolder(const QString& path, const QString& action);

} // namespace duzudevi::ChatStateFiles
