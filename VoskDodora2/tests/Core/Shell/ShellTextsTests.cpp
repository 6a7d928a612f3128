/*
 * Checks the small text helpers for durations, signal names and trailing line breaks against fixed
 * inputs, with their edge cases.
 */
#include "Core/Shell/ShellTexts.h"

#include <csignal>
#include <cmath>

#include <gtest/gtest.h>

using namespace vosk::ShellSessions;

namespace {

TEST(ShellTextsTest, DurationsInWholeSecondsAndMinutes)
{
    // Seconds are rounded before they are split, so 59.5 becomes 60 and reads "1 min". There are
    // no hours: 3725 is 62 * 60 + 5. Negative values and NaN count as 0.
    const std::vector<std::pair<double, std::string>> cases{
        {0.4, "0 s"},        {0.5, "1 s"},          {59.4, "59 s"},      {59.5, "1 min"},
        {61.4, "1 min 1 s"}, {120, "2 min"},        {3725, "62 min 5 s"}, {-3, "0 s"},
        {-0.5, "0 s"},       {std::nan(""), "0 s"}, {0, "0 s"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(durationText(seconds).toStdString(), expected) << seconds;
}

TEST(ShellTextsTest, NamesTheCommonSignalsByThisSystemsNumbers)
{
    EXPECT_EQ(signalName(SIGINT), "SIGINT");
    EXPECT_EQ(signalName(SIGABRT), "SIGABRT");
    EXPECT_EQ(signalName(SIGKILL), "SIGKILL");
    EXPECT_EQ(signalName(SIGBUS), "SIGBUS");
    EXPECT_EQ(signalName(SIGSEGV), "SIGSEGV");
    EXPECT_EQ(signalName(SIGPIPE), "SIGPIPE");
    EXPECT_EQ(signalName(SIGTERM), "SIGTERM");
    EXPECT_EQ(signalName(30), "signal 30");
    // Signals outside the named few fall back to their number.
    EXPECT_EQ(signalName(SIGUSR1), QString("signal %1").arg(SIGUSR1));
}

TEST(ShellTextsTest, TrimsOnlyTheLineBreaksAtTheEnd)
{
    // Only the end is cut: inner breaks and spaces stay, and "\r\n" goes as a whole.
    EXPECT_EQ(trimmingTrailingLineBreaks("a\nb\n\n"), "a\nb");
    EXPECT_EQ(trimmingTrailingLineBreaks("done\r\n"), "done");
    EXPECT_EQ(trimmingTrailingLineBreaks("  text  "), "  text  ");
    EXPECT_EQ(trimmingTrailingLineBreaks("\n\r\n"), "");
    EXPECT_EQ(trimmingTrailingLineBreaks(""), "");
}

} // namespace
