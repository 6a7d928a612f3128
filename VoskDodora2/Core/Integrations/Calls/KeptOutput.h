#pragma once

#include <QString>

#include <optional>

// Results too long for the model's context, kept as text files in the chat's
// state folder ("integration-output/<id>.txt") and read back in pages. Each
// operation takes the chats folder to use instead of the current chat
// store's; the app passes none.
namespace vosk::IntegrationTools {

// The chat's kept-output folder; creates nothing. None when no chats folder
// is known or the chat id is not a plain folder name.
std::optional<QString> outputDirectory(const QString& chatID, const std::optional<QString>& chatsFolder = std::nullopt);

// "out-" and 8 lower-case hexadecimal digits of a fresh random UUID.
QString newOutputID();
// Empty, or holding anything but Unicode letters, marks, numbers and "-".
bool isInvalidOutputID(const QString& id);

// Where new output ids come from; newOutputID unless a test names another.
using OutputIDSource = QString (*)();

// Writes the text as UTF-8 to a new file, atomically, making the folder as
// needed, and returns its id; an id whose file exists already is drawn
// again. Throws KeptOutputError with the file system's reason.
QString keepOutput(const QString& text, const QString& chatID, const std::optional<QString>& chatsFolder = std::nullopt,
                   OutputIDSource drawID = &newOutputID);

// What the agent gets instead of the kept text: its size and how to read it.
// subject names what produced it ("Notes's Search Notes").
QString keptOutputMessage(const QString& id, const QString& text, const QString& subject);

// The kept text, bytes that are not UTF-8 repaired; none for an invalid id
// (checked before any file access) or a file that cannot be read.
std::optional<QString> readKeptOutput(const QString& id, const QString& chatID,
                                      const std::optional<QString>& chatsFolder = std::nullopt);

} // namespace vosk::IntegrationTools
