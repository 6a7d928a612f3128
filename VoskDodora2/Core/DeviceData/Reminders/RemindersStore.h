#pragma once

#include "Core/DeviceData/Reminders/ReminderChanges.h"
#include "Core/DeviceData/Reminders/ReminderListRecord.h"
#include "Core/DeviceData/Reminders/ReminderRecord.h"
#include "Foundation/Date.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace vosk {

// The reminders database the reminder tools read and change. Writes throw
// DeviceToolError for what they explain themselves, or the database's own
// error when it refuses a save.
class RemindersStore {
public:
    virtual ~RemindersStore() = default;

    // Every list, by account and then title (code-point order).
    virtual QCoro::Task<std::vector<ReminderListRecord>> lists() = 0;
    // Open reminders due in [from, to), or with completed those completed in
    // it; an absent bound is no bound, but with any bound a reminder without
    // that date is left out. No list ids means every list.
    virtual QCoro::Task<std::vector<ReminderRecord>> reminders(std::optional<QStringList> listIDs,
                                                               std::optional<duzudevi::Date> from,
                                                               std::optional<duzudevi::Date> to, bool completed)
        = 0;
    // The changes' title is set. Without a list that exists, the default list.
    virtual QCoro::Task<ReminderRecord> create(ReminderChanges changes, QTimeZone timeZone) = 0;
    virtual QCoro::Task<ReminderRecord> update(QString id, ReminderChanges changes, QTimeZone timeZone) = 0;
    virtual QCoro::Task<ReminderRecord> complete(QString id, bool completed) = 0;
};

} // namespace vosk
