#pragma once

#include <QString>

namespace vosk {

// One calendar that holds events, as the calendar tools see it.
struct CalendarRecord {
    // "<source uid>": the calendar's own identifier.
    QString id;
    QString title;
    // The display name of the account the calendar belongs to; empty when it
    // belongs to none.
    QString source;
    // Events can be added to it and changed in it.
    bool isWritable = false;
    // New events go to this calendar when none is named.
    bool isDefault = false;

    bool operator==(const CalendarRecord&) const = default;
};

} // namespace vosk
