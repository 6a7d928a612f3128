/*
 * Declares the CalendarStore implementation that passes every call on to the shared EventKitStore.
 * It holds no data, so separate instances are interchangeable, and code that depends only on the
 * CalendarStore interface can be given another implementation instead.
 */
#pragma once

#include "Core/DeviceData/Calendar/CalendarStore.h"

namespace vosk {

// The calendar store of the app: every operation is EventKitStore.shared()'s.
class EventKitCalendarStore final : public CalendarStore {
public:
    QCoro::Task<QList<CalendarRecord>> calendars() override;
    QCoro::Task<QList<EventRecord>> events(duzudevi::Date start, duzudevi::Date end,
                                           std::optional<QStringList> calendarIDs) override;
    QCoro::Task<EventRecord> createEvent(EventChanges changes) override;
    QCoro::Task<EventRecord> updateEvent(QString id, std::optional<duzudevi::Date> occurrenceStart, bool future,
                                         EventChanges changes) override;
    QCoro::Task<void> deleteEvent(QString id, std::optional<duzudevi::Date> occurrenceStart, bool future) override;
};

} // namespace vosk
