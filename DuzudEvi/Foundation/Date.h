#pragma once

#include <QDateTime>
#include <compare>

namespace duzudevi {

// A moment in time as the stored records keep it: seconds (with fraction)
// since 2001-01-01 00:00:00 UTC. Written to JSON as that number, so a stored
// date reads back bit for bit.
class Date {
public:
    static constexpr double secondsFrom1970To2001 = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromSecondsSinceReference(double seconds) { return Date(seconds); }
    static constexpr Date fromUnixSeconds(double seconds) { return Date(seconds - secondsFrom1970To2001); }
    static Date fromDateTime(const QDateTime& dateTime);
    static Date now();

    constexpr double secondsSinceReference() const { return m_seconds; }
    constexpr double unixSeconds() const { return m_seconds + secondsFrom1970To2001; }
    // For display only: QDateTime keeps milliseconds, not the full value.
    QDateTime toDateTime() const;

    constexpr Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }
    constexpr double secondsSince(Date earlier) const { return m_seconds - earlier.m_seconds; }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) { }
    double m_seconds = 0;
};

} // namespace duzudevi
