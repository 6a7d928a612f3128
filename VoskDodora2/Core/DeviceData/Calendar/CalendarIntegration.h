#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/Calendar/CalendarStore.h"
#include "Core/DeviceData/DeviceDates.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/Date.h"
#include "Integrations/CatalogTool.h"
#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vosk {

// The calendar tools of the agent: list_calendars, find_events,
// create_event, update_event and delete_event over a CalendarStore. Holds no
// state between calls; the app makes one for each call.
class CalendarIntegration {
public:
    using Clock = std::function<duzudevi::Date()>;

    CalendarIntegration(std::shared_ptr<CalendarStore> store, DeviceDates dates, Clock now);
    // The app's: the shared calendar store, the system time zone and the
    // current moment.
    static CalendarIntegration system();

    // Runs the tool of that name on the arguments (an object; anything else
    // counts as {}). A failure is an outcome with its sentence; never throws.
    QCoro::Task<PackToolOutcome> call(QString toolName, duzudevi::Json arguments) const;

    // The five tools with their input schemas; made once.
    static const std::vector<duzudevi::CatalogTool>& tools();

    // One per tool: the answer object's members besides "now" and
    // "time_zone" (delete_event's whole answer). Throw DeviceToolError for
    // what the model should hear alone.
    QCoro::Task<duzudevi::JSONValue::Object> listCalendars(duzudevi::Json arguments) const;
    QCoro::Task<duzudevi::JSONValue::Object> findEvents(duzudevi::Json arguments) const;
    QCoro::Task<duzudevi::JSONValue::Object> createEvent(duzudevi::Json arguments) const;
    QCoro::Task<duzudevi::JSONValue::Object> updateEvent(duzudevi::Json arguments) const;
    QCoro::Task<duzudevi::JSONValue::Object> deleteEvent(duzudevi::Json arguments) const;

    // The calendar whose id is the text, else the first whose title equals
    // it ignoring case. Throws DeviceToolError naming every calendar.
    QCoro::Task<CalendarRecord> resolveCalendar(QString text) const;

private:
    std::shared_ptr<CalendarStore> m_store;
    DeviceDates m_dates;
    Clock m_now;
};

} // namespace vosk
