#pragma once

#include "Core/DeviceData/Reminders/RemindersStore.h"

#include <stdexcept>

namespace vosk::testing {

// A reminders database in memory that records what the tools asked of it.
// Its fetch hands back every stored reminder: choosing by dates is the real
// store's work, and the tools' own filtering and order show on top of it.
class FakeRemindersStore : public RemindersStore {
public:
    struct Fetch {
        std::optional<QStringList> listIDs;
        std::optional<duzudevi::Date> from;
        std::optional<duzudevi::Date> to;
        bool completed = false;
    };

    std::vector<ReminderListRecord> storedLists;
    std::vector<ReminderRecord> storedReminders;
    // When set, every write throws it as the database's own refusal.
    std::optional<std::string> refusal;

    std::optional<Fetch> lastFetch;
    std::optional<QString> lastID;
    std::optional<ReminderChanges> lastChanges;
    std::optional<bool> lastCompleted;
    int writes = 0;

    // Copies: QCoro moves from what a coroutine returns, members too.
    QCoro::Task<std::vector<ReminderListRecord>> lists() override { co_return std::vector(storedLists); }

    QCoro::Task<std::vector<ReminderRecord>> reminders(std::optional<QStringList> listIDs,
                                                       std::optional<duzudevi::Date> from,
                                                       std::optional<duzudevi::Date> to, bool completed) override
    {
        lastFetch = Fetch{listIDs, from, to, completed};
        co_return std::vector(storedReminders);
    }

    QCoro::Task<ReminderRecord> create(ReminderChanges changes, QTimeZone /*timeZone*/) override
    {
        write(changes);
        co_return recordOf(QStringLiteral("new"), changes);
    }

    QCoro::Task<ReminderRecord> update(QString id, ReminderChanges changes, QTimeZone /*timeZone*/) override
    {
        lastID = id;
        write(changes);
        co_return recordOf(id, changes);
    }

    QCoro::Task<ReminderRecord> complete(QString id, bool completed) override
    {
        lastID = id;
        lastCompleted = completed;
        ++writes;
        ReminderRecord done;
        done.id = id;
        done.isCompleted = completed;
        co_return done;
    }

private:
    void write(const ReminderChanges& changes)
    {
        ++writes;
        lastChanges = changes;
        if (refusal)
            throw std::runtime_error(*refusal);
    }

    static ReminderRecord recordOf(const QString& id, const ReminderChanges& changes)
    {
        ReminderRecord record;
        record.id = id;
        record.title = changes.title.value_or(QString());
        record.listID = changes.listID.value_or(QString());
        if (changes.due && *changes.due) {
            record.due = (*changes.due)->date;
            record.dueIsDay = (*changes.due)->isDay;
        }
        record.priority = changes.priority.value_or(0);
        if (changes.notes)
            record.notes = *changes.notes;
        if (changes.url)
            record.url = *changes.url;
        return record;
    }
};

} // namespace vosk::testing
