/*
 * Checks how dates are read from tool arguments and written back, with zones fixed in the tests so
 * that results do not depend on the machine. Expected moments are built from a wall time and an
 * explicit offset, separately from the code under test. The same rules for days and zones then
 * carry over to midnights across clock changes, date arguments and the zone taken by default.
 */
#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/DeviceToolError.h"

#include "ScopedEnvironmentVariable.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_dates_tests {
namespace {

using duzudevi::Date;
using duzudevi::Json;

// Has daylight saving time, which the tests need: the same wall time has a different offset in
// October than in December.
const QTimeZone losAngeles("America/Los_Angeles");

// The offset is in seconds east of UTC, so 19800 is +05:30. QTime takes no fractional seconds, so
// the whole minute is built first and seconds such as 15.5 are added afterwards.
Date at(int year, int month, int day, int hour, int minute, double seconds, int offsetSeconds)
{
    const QDateTime whole(QDate(year, month, day), QTime(hour, minute), QTimeZone(offsetSeconds));
    return Date::fromDateTime(whole).addingSeconds(seconds);
}

constexpr int pacificDaylight = -7 * 3600;
constexpr int pacificStandard = -8 * 3600;

struct ParseCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<DeviceDates::Parsed> expected;
};

// A bare day gives its midnight in the zone and sets isDay; a text with a time clears it. Without
// an offset the zone decides: 2026-10-12T15:00 is read at -07:00, which is 22:00 UTC, while a
// December time is read at -08:00. An offset in the text wins over the zone. Fields need their
// full width, so 2026-1-05 and -7:00 are refused, and so is text after a complete date.
TEST(DeviceDates, ReadsDaysAndMomentsWithAndWithoutOffsets)
{
    const std::vector<ParseCase> cases{
        {"2026-10-12", DeviceDates::Parsed{at(2026, 10, 12, 0, 0, 0, pacificDaylight), true}},
        {" 2026-10-12\n", DeviceDates::Parsed{at(2026, 10, 12, 0, 0, 0, pacificDaylight), true}},
        {"2026-12-24", DeviceDates::Parsed{at(2026, 12, 24, 0, 0, 0, pacificStandard), true}},
        {"2026-13-01", std::nullopt},
        {"2026-1-05", std::nullopt},
        {"26-10-12", std::nullopt},
        {"2026-00-12", std::nullopt},
        {"2026-10-32", std::nullopt},
        // A day its month does not have is refused, not moved into the next month.
        {"2026-02-30", std::nullopt},
        {"2026-10-12T15:00:00-07:00", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, pacificDaylight), false}},
        {"2026-10-12T15:00:00.250Z", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0.25, 0), false}},
        {"2026-10-12T15:00Z", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, 0), false}},
        {"2026-10-12T15:00:00-0700", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, pacificDaylight), false}},
        {"2026-10-12T15:00+0530", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, 19800), false}},
        {"2026-10-12T15:00:00+05:30", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, 19800), false}},
        {"2026-10-12T15:00", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, pacificDaylight), false}},
        {"2026-10-12 15:00:00", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, pacificDaylight), false}},
        {"2026-10-12 15:00", DeviceDates::Parsed{at(2026, 10, 12, 15, 0, 0, pacificDaylight), false}},
        {"2026-12-24T09:30:15.500", DeviceDates::Parsed{at(2026, 12, 24, 9, 30, 15.5, pacificStandard), false}},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
        {"2026-10-12T25:00", std::nullopt},
        {"2026-10-12T15:00:00-07:00 and more", std::nullopt},
        {"2026-10-12T15:00:00-7:00", std::nullopt},
    };
    const DeviceDates dates(losAngeles);
    for (const ParseCase& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const std::optional<DeviceDates::Parsed> parsed = dates.parse(QString::fromUtf8(testCase.text));
        // Stops the test on a mismatch, so the expected value read below is present whenever the
        // parsed one is.
        ASSERT_EQ(parsed.has_value(), testCase.expected.has_value());
        if (parsed) {
            // Compared with a tolerance of a few units in the last place, as the fractions are
            // added in floating point.
            EXPECT_DOUBLE_EQ(parsed->date.unixSeconds(), testCase.expected->date.unixSeconds());
            EXPECT_EQ(parsed->isDay, testCase.expected->isDay);
        }
    }
}

TEST(DeviceDates, NowIsWrittenWithTheZonesOffsetAndZForZero)
{
    // The fraction is cut off, not rounded: 22:00:00.999 UTC is written as 15:00:00 in Los
    // Angeles, not 15:00:01.
    const Date moment = at(2026, 10, 12, 22, 0, 0.999, 0);
    const duzudevi::JSONValue::Object pacific = DeviceDates(losAngeles).nowObject(moment);
    EXPECT_EQ(pacific.at(QStringLiteral("now")), duzudevi::JSONValue("2026-10-12T15:00:00-07:00"));
    EXPECT_EQ(pacific.at(QStringLiteral("time_zone")), duzudevi::JSONValue("America/Los_Angeles"));
    EXPECT_EQ(pacific.size(), 2u);

    const duzudevi::JSONValue::Object utc = DeviceDates(QTimeZone("UTC")).nowObject(moment);
    EXPECT_EQ(utc.at(QStringLiteral("now")), duzudevi::JSONValue("2026-10-12T22:00:00Z"));

    const duzudevi::JSONValue::Object kolkata = DeviceDates(QTimeZone("Asia/Kolkata")).nowObject(moment);
    // Adding 5:30 to 22:00 passes midnight, so the day has to move to the 13th as well.
    EXPECT_EQ(kolkata.at(QStringLiteral("now")), duzudevi::JSONValue("2026-10-13T03:30:00+05:30"));
}

// The moment is 16:04:09.25 UTC, which is 08:04:09.250 in January at -08:00. Text between single
// quotes is copied as it stands, and XX writes the offset without a colon.
TEST(DeviceDates, FormattersWriteTheirPatternInTheZone)
{
    const DeviceDates dates(losAngeles);
    const Date moment = at(2026, 1, 5, 16, 4, 9.25, 0);
    EXPECT_EQ(dates.formatter(QStringLiteral("yyyy-MM-dd")).string(moment), QStringLiteral("2026-01-05"));
    EXPECT_EQ(dates.formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSXX")).string(moment),
              QStringLiteral("2026-01-05T08:04:09.250-0800"));
    EXPECT_EQ(dates.formatter(QStringLiteral("'day' dd 'of' MM")).string(moment), QStringLiteral("day 05 of 01"));
}

// On 2026-11-01 clocks go back and the day has 25 hours; on 2026-03-08 they go forward and it has
// 23. Adding a flat 24 hours to the start would give 23:00 on the same day in November and 01:00
// on the next day in March.
TEST(DeviceDates, ADayEndsAtTheNextMidnightEvenWhenClocksChange)
{
    const DeviceDates dates(losAngeles);
    struct DayCase {
        const char* day;
        double hours;
    };
    const std::vector<DayCase> cases{{"2026-10-12", 24}, {"2026-11-01", 25}, {"2026-03-08", 23}};
    for (const DayCase& testCase : cases) {
        SCOPED_TRACE(testCase.day);
        const Date start = dates.parse(QString::fromUtf8(testCase.day))->date;
        EXPECT_DOUBLE_EQ(dates.nextMidnight(start).secondsSince(start), testCase.hours * 3600);
        // Twelve hours after the start is still inside each of these days, whatever the clock
        // change, so both ends must come out the same as from midnight.
        EXPECT_EQ(dates.startOfDay(start.addingSeconds(3600 * 12)), start);
        EXPECT_EQ(dates.nextMidnight(start.addingSeconds(3600 * 12)), dates.nextMidnight(start));
    }
}

// Returns the message of a DeviceToolError. When nothing is thrown it returns a sentence that no
// expected message equals, so the comparison fails readably; exceptions of other types pass
// through and fail the test.
QString thrownMessage(const std::function<void()>& read)
{
    try {
        read();
    } catch (const DeviceToolError& error) {
        return error.message();
    }
    return QStringLiteral("nothing thrown");
}

// Separates two cases: text that cannot be read is an error even for an optional date, while an
// argument that is not given is an error only for a required one.
TEST(DeviceDates, DateArgumentsAreNotGivenUnreadableOrRequired)
{
    const DeviceDates dates(losAngeles);
    // The text is quoted trimmed: "  next friday \n" appears as "next friday".
    const QString unreadable = QStringLiteral("start is not a date Tarnwick can read: next friday. ") + DeviceDates::formatHelp();
    const QString missing = QStringLiteral("start is required. ") + DeviceDates::formatHelp();

    const Json friday{{"start", "  next friday \n"}};
    EXPECT_EQ(thrownMessage([&] { dates.date(QStringLiteral("start"), friday); }), unreadable);
    EXPECT_EQ(thrownMessage([&] { dates.requiredDate(QStringLiteral("start"), friday); }), unreadable);

    // A number, blank text, another key and an empty object all count as not given, not as
    // unreadable.
    for (const Json& notGiven : {Json{{"start", 5}}, Json{{"start", "  \n"}}, Json{{"end", "2026-10-12"}}, Json::object()}) {
        SCOPED_TRACE(notGiven.dump());
        EXPECT_EQ(dates.date(QStringLiteral("start"), notGiven), std::nullopt);
        EXPECT_EQ(thrownMessage([&] { dates.requiredDate(QStringLiteral("start"), notGiven); }), missing);
    }

    const Json day{{"start", "2026-10-12"}};
    EXPECT_EQ(dates.requiredDate(QStringLiteral("start"), day), *dates.parse(QStringLiteral("2026-10-12")));
}

TEST(DeviceDates, ADefaultValueTakesTheSystemsZone)
{
    // Has to be set before the DeviceDates below is made, since that one takes the system's zone.
    // Tokyo has no daylight saving time, so +09:00 holds for the October day.
    const testsupport::ScopedEnvironmentVariable zone("TZ", "Asia/Tokyo");
    const DeviceDates dates;
    EXPECT_EQ(dates.timeZone.id(), QByteArray("Asia/Tokyo"));
    EXPECT_EQ(dates.parse(QStringLiteral("2026-10-12"))->date, at(2026, 10, 12, 0, 0, 0, 9 * 3600));
}

// The argument errors above end with this text, so a change to it shows up in them too.
TEST(DeviceDates, TheHelpTextIsFixed)
{
    EXPECT_EQ(DeviceDates::formatHelp(),
              QStringLiteral("ISO 8601: a day (2026-10-12) or a date and time, with an offset (2026-10-12T15:00:00-07:00) "
                             "or without one for this computer's own time zone."));
}

} // namespace
} // namespace vosk::device_dates_tests
