#pragma once

#include "Foundation/Date.h"

#include <QString>

#include <optional>

namespace vosk {

// One reminder as the reminder tools report it.
struct ReminderRecord {
    // "<list id>/<uid>".
    QString id;
    QString title;
    QString listID;
    QString listTitle;
    std::optional<duzudevi::Date> due;
    // The due date names a whole day (no time of day).
    bool dueIsDay = false;
    bool isCompleted = false;
    std::optional<duzudevi::Date> completed;
    // 0 for none, else 1 (highest) to 9 (lowest).
    int priority = 0;
    // Never empty when present.
    std::optional<QString> notes;
    std::optional<QString> url;

    bool operator==(const ReminderRecord&) const = default;
};

} // namespace vosk
