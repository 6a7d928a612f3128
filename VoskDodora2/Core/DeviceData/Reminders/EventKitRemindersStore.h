#pragma once

#include "Core/DeviceData/Reminders/RemindersStore.h"

namespace vosk {

// The reminders of Evolution Data Server's task lists: each reminder is a
// VTODO. Every call runs as a job on the one EDS worker thread, so reminder
// and calendar work stay serialised; it keeps nothing between calls.
class EventKitRemindersStore : public RemindersStore {
public:
    QCoro::Task<std::vector<ReminderListRecord>> lists() override;
    QCoro::Task<std::vector<ReminderRecord>> reminders(std::optional<QStringList> listIDs,
                                                       std::optional<duzudevi::Date> from,
                                                       std::optional<duzudevi::Date> to, bool completed) override;
    QCoro::Task<ReminderRecord> create(ReminderChanges changes, QTimeZone timeZone) override;
    QCoro::Task<ReminderRecord> update(QString id, ReminderChanges changes, QTimeZone timeZone) override;
    QCoro::Task<ReminderRecord> complete(QString id, bool completed) override;
};

} // namespace vosk
