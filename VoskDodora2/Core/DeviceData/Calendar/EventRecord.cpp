/*
 * Filters events by plain substring search: "art" finds "Party", and an empty word list matches
 * every event.
 */
#include "Core/DeviceData/Calendar/EventRecord.h"

namespace vosk {

bool EventRecord::matches(const QStringList& words) const
{
    const QString text = (title + u' ' + location.value_or(QString()) + u' ' + notes.value_or(QString())).toLower();
    for (const QString& word : words) {
        if (!text.contains(word))
            return false;
    }
    return true;
}

} // namespace vosk
