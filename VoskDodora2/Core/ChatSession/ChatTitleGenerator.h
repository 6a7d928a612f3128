#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace duzudevi {
class ChatModel;
}

// Names a new chat from its first prompt: the chat's own model is asked once
// for a title of two to six words; when it cannot be reached or answers
// something unusable, the prompt's first line, shortened, is the title. A
// title is only ever written over the default "Chat", so one the person set
// meanwhile stays. The person never sees a failure of it.
namespace vosk::ChatTitleGenerator {

inline const QString untitled = QStringLiteral("Chat");
// The system prompt of the title request.
extern const QString instruction;

// Main thread, right after the prompt became the chat's first history entry.
// Returns at once; the naming runs in a task of its own.
void generateTitle(duzudevi::ChatModel& chat, const QString& prompt);
// The naming itself: the model's title, else the fallback, stored while the
// chat is still untitled.
QCoro::Task<> titleChat(QString chatID, QString prompt, QString fallback);

// Whether the chat store knows the chat and it still carries "Chat".
bool isUntitled(const QString& chatID);
// The first line with visible characters, shortened to 48 characters at a
// space with "…" appended; none when no line has visible characters.
std::optional<QString> fallbackTitle(const QString& text);
// The model's title for the prompt, cleaned; none when the request failed
// (logged) or the reply was unusable.
QCoro::Task<std::optional<QString>> requestTitle(QString prompt, QString chatID);
// The reply's first line without quotes, markdown, a "Title:" prefix or a
// trailing period; none when empty, longer than 48 characters or 8 words.
std::optional<QString> cleanTitle(const QString& reply);

} // namespace vosk::ChatTitleGenerator
