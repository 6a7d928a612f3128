/*
 * Pins the wording MCPTimeouts gives to durations and the limits a default-built value carries.
 */
#include "MCP/MCPTimeouts.h"

#include <gtest/gtest.h>

using namespace duzudevi;

TEST(MCPTimeouts, DurationsReadAsMinutesOrSeconds)
{
    // Whole multiples of 60 read as minutes and the rest stay in seconds, so 120 is "2 minutes"
    // but 90 is "90 seconds". Exactly one of a unit reads as "a", and 3600 still counts in
    // minutes.
    const std::vector<std::pair<double, QString>> cases = {
        {60, "a minute"},     {300, "5 minutes"},    {120, "2 minutes"},   {1, "a second"},
        {90, "90 seconds"},   {0.5, "0.5 seconds"},  {59, "59 seconds"},   {30, "30 seconds"},
        {61.5, "61.5 seconds"}, {3600, "60 minutes"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MCPTimeouts::durationText(seconds), text) << seconds;
}

TEST(MCPTimeouts, TheSessionLimitsNameAMinuteAndFiveMinutes)
{
    const MCPTimeouts session;

    EXPECT_EQ(session.firstByte, 60);
    EXPECT_EQ(session.idle, 300);
    EXPECT_EQ(session.firstByteMessage(), "The server did not start answering within a minute.");
    EXPECT_EQ(session.idleMessage(), "The server sent nothing for 5 minutes.");
    EXPECT_EQ(MCPTimeouts::asDuration(0.25), std::chrono::milliseconds(250));
}
