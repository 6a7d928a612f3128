/*
 * Checks the dates an ambient schedule gives out, paused and running. A paused one yields its
 * start and then nothing. A running one yields ticks on a grid that does not depend on the start,
 * so separate animations stay in step.
 */
#include "Views/Animation/AmbientSchedule.h"

#include <gtest/gtest.h>

using duzudevi::Date;
using vosk::AmbientSchedule;

TEST(AmbientScheduleTest, APausedScheduleGivesOnlyItsStart)
{
    const Date start = Date::fromSecondsSinceReference(812345.678);
    AmbientSchedule::Entries entries = AmbientSchedule(true).entries(start);
    EXPECT_EQ(entries.next(), start);
    EXPECT_EQ(entries.next(), std::nullopt);
}

TEST(AmbientScheduleTest, TicksStartAtOrBeforeTheStartOnOneSharedGrid)
{
    // Starts between grid points, on one, and before the reference date.
    const double starts[] = {812345.678, 600.0, 10.0 / 60.0, -3.01, 0.0};
    // A start before the reference date shows whether the grid index is rounded down: rounding
    // -3.01 towards zero would put the first tick after the start.
    for (double seconds : starts) {
        const Date start = Date::fromSecondsSinceReference(seconds);
        AmbientSchedule::Entries entries = AmbientSchedule(false).entries(start);
        const Date first = *entries.next();
        EXPECT_LE(first, start) << seconds;
        // Together with the line above, this makes the first tick the latest grid point not after
        // the start.
        EXPECT_LT(start.secondsSince(first), AmbientSchedule::interval) << seconds;
        Date previous = first;
        for (int step = 0; step < 120; ++step) {
            const Date next = *entries.next();
            // The tolerance allows for rounding: near 812345 s neighbouring doubles lie about
            // 1.2e-10 apart.
            EXPECT_NEAR(next.secondsSince(previous), AmbientSchedule::interval, 1e-9) << seconds;
            previous = next;
        }
    }
}

TEST(AmbientScheduleTest, SchedulesStartedApartMeetOnTheSameDates)
{
    AmbientSchedule::Entries early = AmbientSchedule(false).entries(Date::fromSecondsSinceReference(1000.001));
    AmbientSchedule::Entries late = AmbientSchedule(false).entries(Date::fromSecondsSinceReference(1000.1));
    const Date lateFirst = *late.next();
    Date date = *early.next();
    // Steps the earlier schedule up to the later one's first tick. If the grids differed, the loop
    // would stop just past that tick and the comparison below would fail.
    while (date < lateFirst)
        date = *early.next();
    // Equality is exact on purpose: intervals added up from two different starts would gather
    // different rounding errors.
    EXPECT_EQ(date, lateFirst) << "the same grid point, bit for bit";
    EXPECT_EQ(*early.next(), *late.next());
}
