/*
 * Describes the calendar tools to the model: each function builds one entry from a name, a title,
 * a description and an input schema, and calendarToolCatalog() gathers them. Nothing here runs a
 * tool. The descriptions carry rules the schemas cannot express, such as what a missing end means
 * or when occurrence_start is needed, so they have to agree with what the calendar store does.
 * Tools that change or delete an event share their occurrence members and the help text on
 * recurring events.
 */
#include "Core/DeviceData/Calendar/CalendarToolCatalog.h"

#include "Core/DeviceData/DeviceSchemas.h"
#include "Integrations/ListedCatalogTool.h"

namespace vosk {

namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;
using duzudevi::ToolAnnotations;

// The members that name an occurrence of a recurring event and how far a
// change or removal reaches; verb says what happens to them.
JSONValue::Object occurrenceProperties(const QString& verb)
{
    // The verb completes the span's description: "which occurrences change." for update_event and
    // "which occurrences go." for delete_event.
    return {
        {"id", deviceStringProperty("The event's id.")},
        {"occurrence_start",
         deviceDateProperty("For a recurring event, the occurrence's start, as find_events gave it.")},
        {"span", deviceStringProperty("For a recurring event, which occurrences " + verb + ".",
                                      QStringList{"this", "future"})},
    };
}

// Shared by update_event and delete_event, so that both describe the default span in the same
// words.
const QString recurringSpanHelp = QStringLiteral(
    "For a recurring event give occurrence_start, and span: this occurrence alone (this, the default) or it and "
    "every later one (future).");

CatalogTool listCalendars()
{
    // Takes no arguments. The ids and titles it returns are what the calendar argument of the
    // other tools accepts.
    return duzudevi::listedCatalogTool("list_calendars", "List calendars",
                "The calendars on this computer that hold events: each one's id, title, account, whether events "
                "can be added to it, and which new events go to by default.",
                deviceObjectSchema({}), true);
}

CatalogTool findEvents()
{
    // Only start and end are required, as the schema below says; calendar and query merely narrow
    // the result.
    JSONValue::Object properties{
        {"start", deviceDateProperty("Where the range starts.")},
        {"end", deviceDateProperty("Where it ends.")},
        {"calendar", deviceStringProperty("A calendar's id or title, from list_calendars. Every calendar when left out.")},
        {"query", deviceStringProperty("Words the title, location or notes must contain.")},
    };
    // The ids and occurrence_start values in the results are the handles update_event and
    // delete_event ask for, so a change to their form here affects those tools too.
    return duzudevi::listedCatalogTool("find_events", "Find events",
                "Events between start and end (a day given alone covers all of it), from every calendar or one, "
                "optionally only those whose title, location or notes contain the words in query. Each comes back "
                "with its id, times, calendar, location, notes and link; a recurring event's occurrence comes back "
                "with occurrence_start, which changing or deleting that occurrence names.",
                deviceObjectSchema(std::move(properties), {"start", "end"}), true);
}

CatalogTool createEvent()
{
    // Location, notes and url are plain strings here, while update_event makes them nullable: a
    // new event has nothing to clear.
    JSONValue::Object properties{
        {"title", deviceStringProperty("The event's title.")},
        {"start", deviceDateProperty("When it starts.")},
        {"end", deviceDateProperty("When it ends.")},
        {"all_day", deviceBooleanProperty("Whether it lasts whole days.")},
        {"calendar",
         deviceStringProperty("A calendar's id or title, from list_calendars. The default calendar when left out.")},
        {"location", deviceStringProperty("Where it is.")},
        {"notes", deviceStringProperty("Its notes.")},
        {"url", deviceStringProperty("A link for it.")},
        {"alert_minutes", deviceArrayProperty(JSONValue::object({{"type", "integer"}}),
                                              "Alerts, each this many minutes before it starts.")},
    };
    // The defaults for a missing end are promises to the model, not part of the schema.
    // createEventJob in EventKitStore.cpp uses the start itself when no end reaches it, so the
    // promised hour has to be filled in before the changes get there.
    return duzudevi::listedCatalogTool("create_event", "Create event",
                "Add an event. An all-day event takes days for start and end (end the last day, start's day when "
                "left out); any other takes times, end an hour after start when left out.",
                deviceObjectSchema(std::move(properties), {"title", "start"}), false);
}

CatalogTool updateEvent()
{
    // The shared members and the ones merged in have no name in common, so neither set can
    // displace the other: start is the new start, occurrence_start the existing one.
    JSONValue::Object properties = occurrenceProperties("change");
    properties.merge(JSONValue::Object{
        {"title", deviceStringProperty("A new title.")},
        {"start", deviceDateProperty("A new start.")},
        {"end", deviceDateProperty("A new end.")},
        {"all_day", deviceBooleanProperty("Whether it lasts whole days.")},
        {"calendar", deviceStringProperty("A calendar to move it to, by id or title.")},
        {"location", deviceNullableStringProperty("A new location, or null to clear it.")},
        {"notes", deviceNullableStringProperty("New notes, or null to clear them.")},
        {"url", deviceNullableStringProperty("A new link, or null to clear it.")},
    });
    // Only the id is required. Leaving a field out and giving null are different requests, which
    // is why the clearable fields are nullable and title, start, end, all_day and calendar are
    // not. Alarms are not offered, and an update without them keeps those the event has.
    return duzudevi::listedCatalogTool("update_event", "Update event",
                "Change an event, by the id find_events gave: only the fields given change, and location, notes or "
                "url given as null are cleared. "
                    + recurringSpanHelp,
                deviceObjectSchema(std::move(properties), {"id"}), false);
}

CatalogTool deleteEvent()
{
    // The flag after the schema is true for the two tools that only read and false for the three
    // that write; this one alone passes a further true.
    return duzudevi::listedCatalogTool("delete_event", "Delete event", "Delete an event, by the id find_events gave. " + recurringSpanHelp,
                deviceObjectSchema(occurrenceProperties("go"), {"id"}), false, true);
}

} // namespace

std::vector<CatalogTool> calendarToolCatalog()
{
    // The two reading tools come first, since their results supply the ids the others take.
    return {listCalendars(), findEvents(), createEvent(), updateEvent(), deleteEvent()};
}

} // namespace vosk
