/*
 * Tests the plain data behind a group header without building a widget. Each test starts from the
 * same sample header, changes the fields it is about, and reads back a derived value: the spoken
 * label, the spoken value, the trailing mark or whether the group can be removed.
 */
#include "Screens/Sidebar/ThreadGroupHeaderContent.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// Sets just the identity, name and chat count; the other fields keep their defaults, which the
// tests below rely on being expanded, not selecting and removable.
ThreadGroupHeaderContent demoHeader()
{
    ThreadGroupHeaderContent header;
    header.projectID = QStringLiteral("p1");
    header.name = QStringLiteral("Demo");
    header.chatCount = 5;
    return header;
}

TEST(ThreadGroupHeaderContentTest, SpokenLabelNamesEachPart)
{
    // The parts keep a fixed order: name, missing folder, repositories or used projects, threads,
    // running, unread. Zero repositories and zero unread chats are left out, but zero threads is
    // spoken. Used projects take the place of the repository count: with four repositories and one
    // used project the label says "uses Shared Kit", and with two used projects it gives their
    // number.
    const struct {
        bool missing;
        QStringList used;
        int repositories;
        int chats;
        bool running;
        int unread;
        const char* label;
    } cases[] = {
        {true, {}, 3, 5, true, 2, "Demo, folder missing, 3 repositories, 5 threads, Chats running, 2 unread chats"},
        {false, {}, 0, 1, false, 0, "Demo, 1 thread"},
        {false, {}, 0, 0, false, 1, "Demo, 0 threads, 1 unread chat"},
        {false, {}, 1, 2, false, 0, "Demo, 1 repository, 2 threads"},
        {false, {QStringLiteral("Shared Kit")}, 4, 2, false, 0, "Demo, uses Shared Kit, 2 threads"},
        {false, {QStringLiteral("A"), QStringLiteral("B")}, 4, 2, false, 0, "Demo, uses 2 projects, 2 threads"},
    };
    for (const auto& c : cases) {
        ThreadGroupHeaderContent header = demoHeader();
        header.isFolderMissing = c.missing;
        header.usedProjectNames = c.used;
        header.repositoryCount = c.repositories;
        header.chatCount = c.chats;
        header.isRunning = c.running;
        header.unreadCount = c.unread;
        EXPECT_EQ(header.spokenLabel(), QLatin1String(c.label));
    }
}

TEST(ThreadGroupHeaderContentTest, ValueSaysWhetherTheGroupIsOpenOutsideSelection)
{
    ThreadGroupHeaderContent header = demoHeader();
    EXPECT_EQ(header.spokenValue(), QStringLiteral("Expanded"));
    header.isExpanded = false;
    EXPECT_EQ(header.spokenValue(), QStringLiteral("Collapsed"));
    // The group is still collapsed here, so the empty value shows that selection mode overrides
    // the open state.
    header.isSelecting = true;
    EXPECT_TRUE(header.spokenValue().isEmpty());
}

TEST(ThreadGroupHeaderContentTest, OnlyACollapsedGroupShowsItsMark)
{
    using Mark = ThreadGroupHeaderContent::TrailingMark;
    // Running outranks unread: a collapsed group with three unread chats shows the running mark,
    // and the badge once nothing runs. An expanded group shows neither.
    const struct {
        bool expanded;
        bool running;
        int unread;
        Mark mark;
    } cases[] = {
        {false, true, 3, Mark::running}, {false, false, 3, Mark::unreadBadge}, {false, false, 0, Mark::none},
        {true, true, 3, Mark::none},     {true, false, 3, Mark::none},
    };
    for (const auto& c : cases) {
        ThreadGroupHeaderContent header = demoHeader();
        header.isExpanded = c.expanded;
        header.isRunning = c.running;
        header.unreadCount = c.unread;
        EXPECT_EQ(header.trailingMark(), c.mark);
    }
}

TEST(ThreadGroupHeaderContentTest, AFolderAnotherProjectsChatWorksInCannotBeRemoved)
{
    ThreadGroupHeaderContent header = demoHeader();
    EXPECT_TRUE(header.canRemove());
    EXPECT_EQ(header.selectionCircleOpacity(), 1.0);
    // The group's own running flag stays false, so being reached by a running chat is enough on
    // its own to block removal and dim the circle.
    header.isReachedByRunningChat = true;
    EXPECT_FALSE(header.isRunning);
    EXPECT_FALSE(header.canRemove());
    EXPECT_EQ(header.selectionCircleOpacity(), 0.35);
}

} // namespace
} // namespace vosk::testing
