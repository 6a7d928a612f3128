#pragma once

#include <QString>

namespace vosk {

// One task list as the reminder tools report it.
struct ReminderListRecord {
    // The list's source uid.
    QString id;
    QString title;
    // The display name of the account the list belongs to; empty when none.
    QString source;
    // Whether reminders can be added to it and changed in it.
    bool isWritable = false;
    // Whether new reminders go to it when no list is named.
    bool isDefault = false;

    bool operator==(const ReminderListRecord&) const = default;
};

} // namespace vosk
