/*
 * Converts between the app's moments, calendar days and libical time values, with the system time
 * zone as the common ground. Going out, a moment becomes a zoned time through timed() or a bare
 * date through day(); coming back, moment() turns either kind into a point in time again. stored()
 * reads a time off a component and attaches the zone its TZID names, so its result can go on to
 * moment() or a zone conversion. Nothing is cached here: the system zone is looked up again for
 * each conversion.
 */
#include "Core/DeviceData/Calendar/CalendarTimes.h"

#include <QTimeZone>

#include <cmath>

namespace vosk::CalendarTimes {

// The two plain UTC names skip the lookup by name and go straight to libical's UTC zone, which is
// also the answer for an id libical does not know.
ICalTimezone* systemZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id != "UTC" && id != "Etc/UTC") {
        if (ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(id.constData()))
            return zone;
    }
    return i_cal_timezone_get_utc_timezone();
}

GObjectRef<ICalTime> timed(duzudevi::Date moment)
{
    // Rounds down rather than toward zero, so a moment before 1970 stays in its own second: -0.5
    // becomes -1, where a bare cast would give 0.
    const auto seconds = time_t(std::floor(moment.unixSeconds()));
    ICalTimezone* zone = systemZone();
    GObjectRef<ICalTime> value(i_cal_time_new_from_timet_with_zone(seconds, 0, zone));
    // libical converts to the zone's wall clock but leaves the value marked
    // as UTC; without the zone it would be written with a "Z".
    i_cal_time_set_timezone(value.get(), zone);
    return value;
}

GObjectRef<ICalTime> day(duzudevi::Date moment)
{
    return day(dayOf(moment));
}

GObjectRef<ICalTime> day(QDate date)
{
    // Starting from the null date makes this a date-only value, so it is written without a time or
    // a zone.
    GObjectRef<ICalTime> value(i_cal_time_new_null_date());
    i_cal_time_set_date(value.get(), date.year(), date.month(), date.day());
    return value;
}

QDate dateOf(ICalTime* time)
{
    return QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time));
}

duzudevi::Date midnight(QDate date)
{
    // Where a clock change skips midnight, startOfDay gives the first moment that exists on that
    // day.
    return duzudevi::Date::fromDateTime(date.startOfDay(QTimeZone::systemTimeZone()));
}

QDate dayOf(duzudevi::Date moment)
{
    return moment.toDateTime().toTimeZone(QTimeZone::systemTimeZone()).date();
}

duzudevi::Date moment(ICalTime* time)
{
    // Dates are handled first because they have no time or zone to convert. A floating 09:00 has
    // no zone, so with the system two hours ahead of UTC it is read as 07:00 UTC.
    if (i_cal_time_is_date(time))
        return midnight(dateOf(time));
    ICalTimezone* zone = i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : i_cal_time_get_timezone(time);
    if (!zone)
        zone = systemZone();
    return duzudevi::Date::fromUnixSeconds(double(i_cal_time_as_timet_with_zone(time, zone)));
}

namespace {

ICalTime* valueOf(ICalProperty* property, ICalPropertyKind kind)
{
    switch (kind) {
    case I_CAL_DTSTART_PROPERTY:
        return i_cal_property_get_dtstart(property);
    case I_CAL_DTEND_PROPERTY:
        return i_cal_property_get_dtend(property);
    // Every kind but the two above is read as a RECURRENCE-ID, so callers may pass only the three
    // kinds.
    default:
        return i_cal_property_get_recurrenceid(property);
    }
}

} // namespace

GObjectRef<ICalTime> stored(ECalClient* client, ICalComponent* component, ICalPropertyKind kind)
{
    GObjectRef<ICalProperty> property(i_cal_component_get_first_property(component, kind));
    if (!property)
        return {};
    GObjectRef<ICalTime> value(valueOf(property.get(), kind));
    GObjectRef<ICalParameter> tzid(i_cal_property_get_first_parameter(property.get(), I_CAL_TZID_PARAMETER));
    // Dates and UTC values need no lookup. When the calendar does not know the TZID, the value is
    // returned as the property gave it.
    if (tzid && !i_cal_time_is_date(value.get()) && !i_cal_time_is_utc(value.get())) {
        ICalTimezone* zone = nullptr;
        if (e_cal_client_get_timezone_sync(client, i_cal_parameter_get_tzid(tzid.get()), &zone, nullptr, nullptr) && zone)
            i_cal_time_set_timezone(value.get(), zone);
    }
    return value;
}

} // namespace vosk::CalendarTimes
