#pragma once

#include <QString>
#include <exception>

// The file work every step of the earlier app's conversion shares.
namespace vosk::VoskDodora2Migration {

inline const QString logAction = QStringLiteral("voskmobile2_migration");

// Copies a regular file. True when the destination holds the file: something
// already there counts and is never replaced. False without a log line when
// nothing is at the source; any other failure, a link or another kind of item
// at the source included, is logged and gives false. The copy is written
// under a temporary name and then moved into place without replacing, so an
// interrupted copy never has the final name.
bool copyFile(const QString& source, const QString& destination);

// Logs a failed step at warning with the project's folder name and the error's text.
void logFailure(const QString& message, const QString& projectFolder, const std::exception* error = nullptr);

// Whether a name read from the earlier app's files may name one file in a
// known folder: one plain path component.
bool isPlainFileName(const QString& name);

// Whether anything, a dangling link included, is at the path.
bool existsWithoutFollowing(const QString& path);
// Whether a folder itself, not a link to one, is at the path.
bool isRealFolder(const QString& path);

} // namespace vosk::VoskDodora2Migration
