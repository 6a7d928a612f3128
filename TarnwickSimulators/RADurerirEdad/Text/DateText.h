#pragma once

#include <QDateTime>
#include <QString>

namespace radureriredad {

// The log lines' date form "yyyy-MM-dd HH:mm:ss.SSSZZZ" in local time, the
// zone as "+0100".
QString logLineDate(const QDateTime& moment);

// A date's standard description: "yyyy-MM-dd HH:mm:ss +0000", in UTC.
QString standardDateDescription(const QDateTime& moment);

// "+hhmm" or "-hhmm" for an offset from UTC in seconds.
QString zoneOffsetText(int offsetSeconds);

} // namespace radureriredad
