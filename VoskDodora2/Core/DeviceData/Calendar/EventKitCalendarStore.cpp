/*
 * Forwards each calendar operation to the one shared EventKitStore and awaits its result, keeping
 * no state of its own. Arguments are taken by value and the larger ones moved on, so nothing
 * refers back to the caller's variables while the coroutine is suspended. Exceptions from the
 * shared store pass through unchanged, which lets callers tell a DeviceToolError from a failure of
 * the calendar service.
 */
#include "Core/DeviceData/Calendar/EventKitCalendarStore.h"

#include "Core/DeviceData/Calendar/EventKitStore.h"

namespace vosk {

QCoro::Task<QList<CalendarRecord>> EventKitCalendarStore::calendars()
{
    co_return co_await EventKitStore::shared().calendars();
}

QCoro::Task<QList<EventRecord>> EventKitCalendarStore::events(duzudevi::Date start, duzudevi::Date end,
                                                             std::optional<QStringList> calendarIDs)
{
    co_return co_await EventKitStore::shared().events(start, end, std::move(calendarIDs));
}

QCoro::Task<EventRecord> EventKitCalendarStore::createEvent(EventChanges changes)
{
    co_return co_await EventKitStore::shared().createEvent(std::move(changes));
}

QCoro::Task<EventRecord> EventKitCalendarStore::updateEvent(QString id, std::optional<duzudevi::Date> occurrenceStart,
                                                           bool future, EventChanges changes)
{
    co_return co_await EventKitStore::shared().updateEvent(std::move(id), occurrenceStart, future,
                                                           std::move(changes));
}

QCoro::Task<void> EventKitCalendarStore::deleteEvent(QString id, std::optional<duzudevi::Date> occurrenceStart,
                                                    bool future)
{
    co_await EventKitStore::shared().deleteEvent(std::move(id), occurrenceStart, future);
}

} // namespace vosk
