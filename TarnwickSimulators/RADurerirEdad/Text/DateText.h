#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace radureriredad {

// The log lines' date form "yyyy-MM-dd HH:mm:ss.SSSZZZ" in local time, the
// zone as "+0100".
QString logLineDate(const QDateTime& moment);

// A date's standard description: "yyyy-MM-dd HH:mm:ss +0000", in UTC.
QString standardDateDescription(const QDateTime& moment);

// A crash report's date, "yyyy-MM-dd HH:mm:ss.SSS Z" read leniently: the
// fraction may have 0 to 6 digits, the zone may be "+hhmm", "+hh:mm" or "Z",
// or be missing (local time then). None for anything else.
std::optional<QDateTime> parseCrashReportDate(const QString& text);

// "+hhmm" or "-hhmm" for an offset from UTC in seconds.
QString zoneOffsetText(int offsetSeconds);

} // namespace radureriredad
