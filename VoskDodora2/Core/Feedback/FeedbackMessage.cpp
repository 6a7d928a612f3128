#include "Core/Feedback/FeedbackMessage.h"

#include "Text/CharacterLimit.h"

namespace vosk::FeedbackMessage {

QString trimmed(const QString& message)
{
    // QString::trimmed drops every Unicode space and line separator, the
    // same set a person sees as blank.
    return message.trimmed();
}

bool canSend(const QString& message)
{
    return !trimmed(message).isEmpty();
}

QString limited(const QString& message)
{
    if (!duzudevi::hasMoreCharactersThan(message, characterLimit))
        return message;
    return duzudevi::firstCharacters(message, characterLimit);
}

qsizetype trimmedLength(const QString& message)
{
    return duzudevi::characterCount(trimmed(message));
}

} // namespace vosk::FeedbackMessage
