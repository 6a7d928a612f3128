#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/GObjectRef.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vosk {

// The calendars of one store job, on the EdsWorker thread: the enabled
// sources that hold events of the given type, each with its client,
// connected when first needed. Nothing of it outlives the job.
class CalendarSession {
public:
    CalendarSession(ESourceRegistry* registry, ECalClientSourceType type);

    // Sorted by account, then title, in code-point order; connects every one.
    QList<CalendarRecord> records();
    // The record of the calendar with that source uid; none when there is none.
    std::optional<CalendarRecord> record(const QString& uid);
    // The connected client of the calendar; null when there is no such
    // calendar. Throws CalendarServiceError when it cannot be opened.
    ECalClient* client(const QString& uid);
    // The calendar new items go to when none is named; none when there is none.
    std::optional<QString> defaultUid();

private:
    struct Calendar {
        GObjectRef<ESource> source;
        GObjectRef<ECalClient> client;
    };

    CalendarRecord recordOf(const QString& uid, Calendar& calendar);
    QString accountName(ESource* source) const;

    ESourceRegistry* m_registry;
    ECalClientSourceType m_type;
    QMap<QString, Calendar> m_calendars;
};

// Throws CalendarServiceError with the error's message, and frees it.
[[noreturn]] void throwCalendarServiceError(GError* error);

} // namespace vosk
