#pragma once

#include <QString>

// The rules of a feedback message: how long it may grow and what is sent.
namespace vosk::FeedbackMessage {

// The most characters (as a person counts them) a message holds.
inline constexpr qsizetype characterLimit = 5000;

// The message without white space and line breaks at either end: what is sent.
QString trimmed(const QString& message);
// Whether there is anything to send once trimmed.
bool canSend(const QString& message);
// The message cut to its first characterLimit characters; shorter ones unchanged.
QString limited(const QString& message);
// The characters of the trimmed message: the length the events report.
qsizetype trimmedLength(const QString& message);

} // namespace vosk::FeedbackMessage
