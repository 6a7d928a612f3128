#include "Core/DeviceData/Calendar/CalendarTimes.h"

#include <QTimeZone>

#include <cmath>

namespace vosk::CalendarTimes {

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
    const auto seconds = time_t(std::floor(moment.unixSeconds()));
    return GObjectRef<ICalTime>(i_cal_time_new_from_timet_with_zone(seconds, 0, systemZone()));
}

GObjectRef<ICalTime> day(duzudevi::Date moment)
{
    return day(dayOf(moment));
}

GObjectRef<ICalTime> day(QDate date)
{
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
    return duzudevi::Date::fromDateTime(date.startOfDay(QTimeZone::systemTimeZone()));
}

QDate dayOf(duzudevi::Date moment)
{
    return moment.toDateTime().toTimeZone(QTimeZone::systemTimeZone()).date();
}

duzudevi::Date moment(ICalTime* time)
{
    if (i_cal_time_is_date(time))
        return midnight(dateOf(time));
    ICalTimezone* zone = i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : i_cal_time_get_timezone(time);
    if (!zone)
        zone = systemZone();
    return duzudevi::Date::fromUnixSeconds(double(i_cal_time_as_timet_with_zone(time, zone)));
}

} // namespace vosk::CalendarTimes
