/*
 * Pins two date parsers against one UTC instant: a strict one that wants whole seconds and a zone,
 * and a wider one that also takes fractions, offsets without a colon and no zone at all. Text that
 * either cannot read gives an empty optional.
 */
#include "Foundation/InternetDateTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace duzudevi {
namespace {

const QDateTime newYear(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc());

TEST(InternetDateTimeTests, TheWholeSecondFormWantsAZone)
{
    EXPECT_EQ(parseInternetDateTime("2030-01-01T00:00:00Z"), newYear);
    // 02:00 at two hours ahead of UTC is midnight UTC, the same instant.
    EXPECT_EQ(parseInternetDateTime("2030-01-01T02:00:00+02:00"), newYear);
    for (const char* refused : {"2030-01-01T00:00:00", "2030-01-01T00:00:00.5Z", "2030-01-01 00:00:00Z", "2030-01-01"})
        EXPECT_FALSE(parseInternetDateTime(refused)) << refused;
}

TEST(InternetDateTimeTests, TheISO8601FormTakesFractionsOffsetsAndReadsNoZoneAsUTC)
{
    // The milliseconds are counted from newYear. In the last row 23:00:00.5 at one hour behind UTC
    // is 00:00:00.5 on the next day, hence 500; nine fraction digits come out as 123.
    const struct {
        const char* text;
        int milliseconds;
    } accepted[] = {{"2030-01-01T00:00:00Z", 0},       {"2030-01-01T00:00:00.250Z", 250},
                    {"2030-01-01T00:00:00.123456789Z", 123}, {"2030-01-01T00:00:00", 0},
                    {"2030-01-01T01:30:00+0130", 0},  {"2029-12-31T23:00:00.5-01:00", 500}};
    for (const auto& row : accepted) {
        const std::optional<QDateTime> read = parseISO8601DateTime(row.text);
        ASSERT_TRUE(read) << row.text;
        EXPECT_EQ(*read, newYear.addMSecs(row.milliseconds)) << row.text;
    }
    for (const char* refused : {"2030-01-01 00:00:00", "2030-13-01T00:00:00Z", "2030-01-01T00:00:00+25:00",
                                "2030-01-01T00:00:00.Z", "soon", ""})
        EXPECT_FALSE(parseISO8601DateTime(refused)) << refused;
}

} // namespace
} // namespace duzudevi
