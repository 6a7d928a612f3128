#pragma once

#include "Foundation/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Every write of the file tools goes through here. A tool checks a path's
// reach once and then acts on exactly that path: the folder is opened without
// following any symbolic link and each step works relative to it, so a link
// swapped into the path after the check makes the write fail instead of
// landing elsewhere. Failures come back as plain sentences that a tool can put
// after "Failed to ...: "; success is nothing.
namespace duzudevi::ToolFileWrites {

// Decides whether the file about to be replaced may be written, given its real
// path: the path itself, or the canonical target when the path is a final
// symbolic link. The refusal sentence, or nothing to allow.
using WrittenFileCheck = std::function<std::optional<QString>(const QString& written)>;

// The path to check and then act on: the parent folder with its links resolved
// and the final name as written, so a final link stays a link; "/" stays "/".
// Nothing when the parent's links lead nowhere. Pass an absolute standardized path.
std::optional<QString> actingPath(const QString& path);

// Replaces an existing file's contents atomically (temp file in the same folder, fsync, rename).
// Keeps the old file's permission bits (and owner where allowed); when the path is a symbolic
// link, writes to the link's target instead of replacing the link. Returns a plain-sentence
// description of the failure, or nothing on success. Never leaves a temp file behind, but for a
// process killed midway, whose temp file the next launch removes (ToolWriteTemporaries).
std::optional<QString> replaceContents(const QString& path, const QByteArray& bytes);
// The same, with the file that is opened first put to the caller's rule, after
// the last look at what the path is: a refused file is answered with the
// refusal and left alone, and a link leading where the check refuses is not followed.
std::optional<QString> replaceContents(const QString& path, const QByteArray& bytes, const WrittenFileCheck& mayWrite);

// Creates a new file (mode 0644 under the umask, never executable) holding the bytes; fails when
// anything exists at the path (no replace: temp + linkat/renameat2(RENAME_NOREPLACE)); a failed
// or interrupted write leaves no partial file at the path.
std::optional<QString> createExclusively(const QString& path, const QByteArray& bytes);

// Makes the folder and every missing folder above it (mode 0777 under the
// umask), entering each without following a symbolic link.
std::optional<QString> makeFolders(const QString& folder);

// An absolute folder opened for reading and for work relative to it, no
// component followed as a symbolic link.
struct OpenedFolder {
    FileDescriptor descriptor;
    // Set when the folder could not be opened.
    std::optional<QString> failure;
};
OpenedFolder openFolder(const QString& folder);

// Why the folder could not be opened, from the error number of the attempt.
QString folderFailure(const QString& folder, int errorNumber);

// The text of a system error number as a plain sentence without a full stop.
QString errorDescription(int errorNumber);

} // namespace duzudevi::ToolFileWrites
