#pragma once

#include "Core/ChatAttachments/ChatAttachment.h"

#include <QString>

#include <atomic>

// The private copies of documents picked for a chat's next prompt: one
// PrivateCopyFolder per copy, in its chat attachments area
// (<cache>/Tarnwick/ChatAttachments, PrivateCopyFolder says which cache). A
// link is never followed, neither at the picked file nor on the way to the
// copy. A copy lives until its prompt saved it into the chat, or until the
// next launch removes the leftovers. Safe to call from any thread.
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

} // namespace vosk::ChatAttachmentCopies
