/*
 * Pins the wording and the choices behind a chat row without creating a widget: short and spoken
 * ages, the accessible label, what trails the title and which menu items exist. The functions get
 * their inputs from one sample row and a fixed "now", so each table shows how a single fact
 * changes the result. The time tables concentrate on the edges where one unit gives way to the
 * next.
 */
#include "Screens/Sidebar/ChatRowText.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;

const Date chatRowNow = Date::fromSecondsSinceReference(800'000'000);

// The defaults give an idle, read chat. Its age of 7300 seconds is two hours and 100 seconds,
// which explains "2 hours ago" in the labels below.
ChatRowContent chatRow(std::optional<TurnOutcome> unread = std::nullopt, bool isRunning = false)
{
    ChatRowContent row;
    row.chatID = QStringLiteral("c1");
    row.title = QStringLiteral("Plan the trip");
    row.updatedAt = chatRowNow.addingSeconds(-7300);
    row.isRunning = isRunning;
    row.unread = unread;
    return row;
}

// Units are cut off, never rounded: 3599 seconds is 59.98 minutes and reads "59m ago", and 86399
// seconds still reads "23h ago". Days are the largest unit, so 1500 days stays in days.
TEST(ChatRowTextTest, RelativeTimeTruncatesToWholeUnits)
{
    const struct {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {-500, "<1m ago"}, {0, "<1m ago"},      {59.9, "<1m ago"},    {60, "1m ago"},     {125, "2m ago"},
        {3599, "59m ago"}, {3600, "1h ago"},    {7300, "2h ago"},     {86399, "23h ago"}, {86400, "1d ago"},
        {200000, "2d ago"}, {86400.0 * 1500, "1500d ago"},
    };
    // The offset is negated, so -500 is a date 500 seconds in the future, as a clock change may
    // cause. It reads like a moment ago and not as a negative age.
    for (const auto& c : cases)
        EXPECT_EQ(ChatRowText::relativeTime(chatRowNow.addingSeconds(-c.secondsAgo), chatRowNow), QLatin1String(c.text))
            << c.secondsAgo;
}

// Unlike the short form, this one goes on to weeks, months and years and has its own words for
// under a minute and for one day. Whole units are cut off here too: 150 seconds is "2 minutes ago"
// and 800 days "2 years ago".
TEST(ChatRowTextTest, SpokenRelativeTimeReadsInWords)
{
    const struct {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {-30, "now"},           {30, "now"},           {60, "1 minute ago"},     {150, "2 minutes ago"},
        {3600, "1 hour ago"},   {7300, "2 hours ago"}, {86400, "yesterday"},     {86400 * 3, "3 days ago"},
        {86400 * 14, "2 weeks ago"}, {86400 * 61, "2 months ago"}, {86400 * 800, "2 years ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatRowText::spokenRelativeTime(chatRowNow.addingSeconds(-c.secondsAgo), chatRowNow), QLatin1String(c.text))
            << c.secondsAgo;
}

// The parts keep a fixed order: title, age, running, then the unread outcome. A finished turn adds
// only "Unread", while failed and paused are named first.
TEST(ChatRowTextTest, SpokenLabelAddsRunningAndUnreadState)
{
    const struct {
        std::optional<TurnOutcome> unread;
        bool isRunning;
        const char* label;
    } cases[] = {
        {std::nullopt, false, "Plan the trip, 2 hours ago"},
        {TurnOutcome::finished, false, "Plan the trip, 2 hours ago, Unread"},
        {TurnOutcome::failed, false, "Plan the trip, 2 hours ago, Failed, unread"},
        {TurnOutcome::paused, false, "Plan the trip, 2 hours ago, Paused, unread"},
        {std::nullopt, true, "Plan the trip, 2 hours ago, Running"},
        {TurnOutcome::failed, true, "Plan the trip, 2 hours ago, Running, Failed, unread"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatRowText::spokenLabel(chatRow(c.unread, c.isRunning), chatRowNow), QLatin1String(c.label));
}

// The three results exclude each other, and running outranks unread, which outranks the time.
TEST(ChatRowTextTest, RunningHidesTheUnreadMarkAndTime)
{
    using ChatRowText::TrailingStatus;
    EXPECT_EQ(ChatRowText::trailingStatus(chatRow()), TrailingStatus::time);
    EXPECT_EQ(ChatRowText::trailingStatus(chatRow(TurnOutcome::paused)), TrailingStatus::unreadMark);
    EXPECT_EQ(ChatRowText::trailingStatus(chatRow(TurnOutcome::finished, true)), TrailingStatus::none);
}

TEST(ChatRowTextTest, MenuIsEmptyWhileSelectingAndDeleteWaitsForTheTurn)
{
    ChatRowContent row = chatRow();
    const auto idle = ChatRowText::menuItems(row);
    // Must stop the test on a mismatch, because the lines below index into the list.
    ASSERT_EQ(idle.size(), 3u);
    EXPECT_EQ(idle[0].second.title, QStringLiteral("Open in New Window"));
    EXPECT_EQ(idle[0].second.symbol, QStringLiteral("macwindow.badge.plus"));
    EXPECT_EQ(idle[1].second.title, QStringLiteral("Rename"));
    EXPECT_EQ(idle[2].second, (ChatRowText::MenuItem{QStringLiteral("Delete"), QStringLiteral("trash"), true, true}));

    row.isRunning = true;
    EXPECT_FALSE(ChatRowText::menuItems(row)[2].second.isEnabled);

    // Either value means the list is being selected from, so even an unticked row has no menu.
    for (const bool ticked : {false, true}) {
        row.isSelected = ticked;
        EXPECT_TRUE(ChatRowText::menuItems(row).empty());
    }
}

} // namespace
} // namespace vosk::testing
