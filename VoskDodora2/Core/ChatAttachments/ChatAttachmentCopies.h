#pragma once

#include "Core/ChatAttachments/ChatAttachment.h"

#include <QString>

#include <atomic>

// The private copies of documents picked for a chat's next prompt: one
// folder per copy, named by a new UUID, under
// $XDG_CACHE_HOME/Tarnwick/ChatAttachments (~/.cache when the variable is
// unset). The folders are this user's alone (0700) and so are the copies
// (0600); a link is never followed, neither at the picked file nor on the
// way to the copy, so nobody else can plant a folder or a link to collect
// the person's files. A copy lives until its prompt saved it into the
// chat, or until the next launch. Safe to call from any thread.
namespace vosk::ChatAttachmentCopies {

// Where the copies live, whether or not the folder exists.
QString folderPath();

// Copies the regular file at source into a new folder of its own, under the
// source's own name, with the attachment type of that name. Throws
// duzudevi::UserFacingError (a duzudevi::FileSystemError for a failed
// system call) when the source is a link or no regular file, or when the
// copy cannot be made; a copy cut short leaves nothing behind. A set flag
// stops the copy between two blocks.
ChatAttachment::Document importCopy(const QString& source, const std::atomic<bool>* cancelled = nullptr);

// Removes a copy made here and its folder; any other path is left alone.
void removeCopy(const QString& path);

// Removes every copy: what the last run left behind.
void removeAll();

} // namespace vosk::ChatAttachmentCopies
