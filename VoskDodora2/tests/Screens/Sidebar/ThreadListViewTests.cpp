/*
 * Runs the whole thread list view against projects and chats set up by the shared fixture. Clicks
 * and signals on the rows change the sidebar state or the stored settings, and the tests check
 * that the list's entries and row widgets follow. Others cover scrolling: reuse of row widgets,
 * the cover over the greeting, settling at the top and sliding rows. Row widgets exist just for
 * the part of the list near the viewport, so tests look them up by entry identity and check for
 * null before use.
 */
#include "Screens/Sidebar/ThreadListView.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Sidebar/ChatListRow.h"
#include "Screens/Sidebar/CollapsedThreadGroups.h"
#include "Screens/Sidebar/PlainButton.h"
#include "Screens/Sidebar/ThreadGroupHeader.h"
#include "Screens/Sidebar/ThreadListPagingButton.h"
#include "Support/ManualAnimationClock.h"
#include "Support/ScopedChatProjects.h"

#include "SidebarListFixture.h"
#include "ScopedHangGuard.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace vosk::testing {
namespace {

using ThreadListEntryKind = ThreadListEntry::Kind;

class ThreadListViewTest : public SidebarListFixture {
protected:
    ThreadListViewTest()
        : SidebarListFixture({QStringLiteral("Orchard")})
    {
    }

    static constexpr int topOffset = 200;

    // Geometry and top offset are set before the window is shown, so the first layout already has
    // its final size. The default width leaves room for a chat beside the list; the test of the
    // open chat narrows it later.
    ThreadListView* makeList(int width = 900, int height = 700)
    {
        auto* list = new ThreadListView(*projects, navigation, state, settings, cover, icons, &window);
        list->setGeometry(0, 0, width, height);
        // Room above the first row, as under the greeting, keeps every row
        // out of the top fade at rest.
        list->setTopOffset(topOffset);
        showWindow(width, height);
        return list;
    }

    static QString describe(const ThreadListView& list)
    {
        // Indexed by the numeric value of the kind, so the names have to stay in the enum's order.
        static const char* names[] = {"header", "chat", "more", "less", "empty"};
        QStringList kinds;
        for (const ThreadListEntry& entry : list.entries())
            kinds.append(QString::fromLatin1(names[int(entry.kind())]));
        return kinds.join(QLatin1Char(' '));
    }

    // Null when the entry's widget has another class or there is no widget to cast, so callers
    // assert on the result before they use it.
    template <typename Row> Row* row(const ThreadListView& list, const ThreadListEntry::ID& id)
    {
        return qobject_cast<Row*>(list.rowWidget(id));
    }
};

TEST_F(ThreadListViewTest, GroupsAndPagesTheChatsOnDisk)
{
    const QString garden = projectID(QStringLiteral("Garden"));
    addChat(std::nullopt, QStringLiteral("Loose one"), 5000);
    addChat(std::nullopt, QStringLiteral("Loose two"), 4000);
    for (int index = 0; index < 9; ++index)
        addChat(garden, QStringLiteral("Garden %1").arg(index), 3000 - index);
    // Taller than the default, so that the rows down to the last empty text have widgets to look
    // up.
    ThreadListView* list = makeList(900, 1200);

    // Loose chats come first, then Garden with five of its nine chats and "more", then the empty
    // project Orchard.
    ASSERT_EQ(describe(*list), QStringLiteral("chat chat header chat chat chat chat chat more header empty"));
    auto* header = row<ThreadGroupHeader>(*list, ThreadListEntry::ID(ThreadListEntryKind::header, {garden}));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->content().name, QStringLiteral("Garden"));
    EXPECT_EQ(header->content().chatCount, 9);
    // QRect::bottom() is the last pixel inside the row, so the extra 1 is taken off to get the
    // true gap: 8 between rows and 14 more above a later header.
    EXPECT_EQ(list->rowRectInViewport(2).top() - list->rowRectInViewport(1).bottom() - 1, 8 + 14)
        << "a header after chats has room above it";
    auto* more = row<ThreadListPagingButton>(*list, ThreadListEntry::ID(ThreadListEntryKind::more, {garden}));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->accessibleName(), QStringLiteral("Show all 9 threads"));
    auto* empty = qobject_cast<QLabel*>(
        list->rowWidget(ThreadListEntry::ID(ThreadListEntryKind::empty, {projectID(QStringLiteral("Orchard"))})));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No Threads"));

    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(state.groupsShowingAll().contains(garden));
    EXPECT_EQ(describe(*list),
        QStringLiteral("chat chat header chat chat chat chat chat chat chat chat chat less header empty"));
    auto* less = row<ThreadListPagingButton>(*list, ThreadListEntry::ID(ThreadListEntryKind::less, {garden}));
    ASSERT_NE(less, nullptr);
    EXPECT_EQ(less->accessibleName(), QStringLiteral("Show fewer threads"));
    QTest::mouseClick(less, Qt::LeftButton);
    EXPECT_FALSE(state.groupsShowingAll().contains(garden));
}

TEST_F(ThreadListViewTest, ACollapseIsStoredAndSurvivesANewList)
{
    const QString garden = projectID(QStringLiteral("Garden"));
    addChat(garden, QStringLiteral("Beds"), 100);
    ThreadListView* list = makeList();
    auto* header = row<ThreadGroupHeader>(*list, ThreadListEntry::ID(ThreadListEntryKind::header, {garden}));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
    EXPECT_EQ(defaults->value(CollapsedThreadGroups::defaultsKey).toString(), garden);
    // The first list has to be gone, so that what follows is shown by a new one alone.
    delete list;

    // A new settings object takes no part in the click above, so the collapse has to come back
    // from the stored defaults. It is declared before the view because the view uses it and is
    // destroyed first.
    SidebarSettings freshSettings;
    ThreadListView again(*projects, navigation, state, freshSettings, cover, icons, &window);
    again.setGeometry(0, 0, 900, 700);
    again.setTopOffset(topOffset);
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(describe(again), QStringLiteral("header header empty")) << "Garden shows only its header";
    auto* collapsed = row<ThreadGroupHeader>(again, ThreadListEntry::ID(ThreadListEntryKind::header, {garden}));
    ASSERT_NE(collapsed, nullptr);
    EXPECT_FALSE(collapsed->content().isExpanded);
}

TEST_F(ThreadListViewTest, ScrollingTheWholeListBuildsNoEntryAndReusesAFewRows)
{
    for (int index = 0; index < 300; ++index)
        addChat(std::nullopt, QStringLiteral("Chat %1").arg(index), 10000 - index);
    // Without this the loose chats would stop at five and there would be nothing to scroll.
    state.setGroupsShowingAll({ThreadListEntry::Group::noProjectKey});
    ThreadListView* list = makeList(900, 600);
    ASSERT_EQ(list->entries().size(), 305u) << "300 chats, Less, and two empty projects' headers and texts";

    const int builds = list->entryBuildCount();
    const int rowHeight = list->rowRectInViewport(0).height() + ThreadListLayout::spacing;
    // The rows that fit in the 600 pixel viewport plus the overscan above and below it, with two
    // more for the division's remainder and a row cut off at either end.
    const int fitting = (600 + 2 * ThreadListView::overscan) / rowHeight + 2;
    QScrollBar* bar = list->verticalScrollBar();
    int mostLive = 0;
    // Steps of 37 can stop short of the maximum, which is why the bar is set to its end once more
    // after the loop.
    for (int value = 0; value <= bar->maximum(); value += 37) {
        bar->setValue(value);
        mostLive = std::max(mostLive, list->liveRowCount());
    }
    bar->setValue(bar->maximum());
    EXPECT_EQ(list->entryBuildCount(), builds);
    // Near the end, the shorter rows of the empty groups fit in besides.
    EXPECT_LE(mostLive, fitting + 4);
    // The number of widgets ever made stays near the number that fit at once, not near the 305
    // entries. Making a widget for each row that scrolls in would break this.
    EXPECT_LE(list->rowWidgetsMade(), fitting + 5) << "rows are reused as they scroll out";
    // Index 299 is the oldest loose chat, as the loose chats come before all other entries.
    auto* last = row<ChatListRow>(*list, list->entries()[299].id());
    ASSERT_NE(last, nullptr) << "the end of the list is placed";
    EXPECT_EQ(last->content().title, QStringLiteral("Chat 299"));
    EXPECT_TRUE(list->viewport()->rect().intersects(last->geometry()));
}

TEST_F(ThreadListViewTest, ATitleThatLooksLikeHtmlShowsLiterally)
{
    // The same rule as for project names: a title is the user's text, so the label must not read
    // it as rich text.
    const QString title = QStringLiteral("<b>x</b><img src=file:///etc/hostname>");
    const QString chat = addChat(std::nullopt, title, 100);
    ThreadListView* list = makeList();
    auto* chatRow = row<ChatListRow>(*list, ThreadListEntry::ID::chat(chat));
    ASSERT_NE(chatRow, nullptr);
    const auto* label = chatRow->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), title);
}

TEST_F(ThreadListViewTest, TheOpenChatIsMarkedOnlyBesideTheListOutsideSelection)
{
    const QString chat = addChat(std::nullopt, QStringLiteral("Plan"), 100);
    ThreadListView* list = makeList(900);
    navigation.setThreadsPath({ThreadsRoute{chat, false}});
    auto* chatRow = row<ChatListRow>(*list, ThreadListEntry::ID::chat(chat));
    ASSERT_NE(chatRow, nullptr);
    EXPECT_TRUE(chatRow->content().isOpen);
    // The selection state has three values: none outside selection mode, and false or true within
    // it. An unticked chat is therefore not the same as one that cannot be ticked now.
    EXPECT_EQ(chatRow->content().isSelected, std::nullopt);

    state.setSelecting(true);
    EXPECT_FALSE(chatRow->content().isOpen);
    EXPECT_EQ(chatRow->content().isSelected, std::optional<bool>(false));
    state.setSelecting(false);

    // The list was given its geometry by hand, so it is resized together with the window. The row
    // pointer stays in use, as the same widget has to take on the new state.
    window.resize(500, 700);
    list->resize(500, 700);
    QApplication::processEvents();
    EXPECT_FALSE(chatRow->content().isOpen) << "a narrow window pushes the chat over the list";
}

TEST_F(ThreadListViewTest, ClicksOpenChatsOrTickThemInSelectionMode)
{
    const QString garden = projectID(QStringLiteral("Garden"));
    const QString chat = addChat(garden, QStringLiteral("Beds"), 100);
    ThreadListView* list = makeList();
    QSignalSpy opened(list, &ThreadListView::chatOpened);
    QSignalSpy projectChats(list, &ThreadListView::projectChatRequested);
    auto* chatRow = row<ChatListRow>(*list, ThreadListEntry::ID::chat(chat));
    auto* header = row<ThreadGroupHeader>(*list, ThreadListEntry::ID(ThreadListEntryKind::header, {garden}));
    ASSERT_TRUE(chatRow && header);

    QTest::mouseClick(chatRow, Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), chat);
    QTest::mouseClick(header->newChatButton(), Qt::LeftButton);
    QTest::mouseClick(header->iconButton(), Qt::LeftButton);
    ASSERT_EQ(projectChats.count(), 2);
    // The second argument tells the two buttons apart: false for New Chat, true for the project's
    // icon, which asks for the files.
    EXPECT_EQ(projectChats.at(0), (QVariantList{garden, false}));
    EXPECT_EQ(projectChats.at(1), (QVariantList{garden, true}));

    state.setSelecting(true);
    QTest::mouseClick(chatRow, Qt::LeftButton);
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
    EXPECT_EQ(state.selectedChatIDs(), QSet<QString>{chat});
    EXPECT_EQ(state.selectedProjectIDs(), QSet<QString>{garden});
    // A second click on a ticked chat unticks it.
    QTest::mouseClick(chatRow, Qt::LeftButton);
    EXPECT_TRUE(state.selectedChatIDs().isEmpty());
    EXPECT_EQ(opened.count(), 1) << "selection mode opens nothing";

    // A project a running chat works in cannot be ticked.
    state.setSelectedProjectIDs({});
    tests::ScopedChatProjects placed;
    // Places the chat in the project's folder, so that marking the chat as running also makes the
    // project one that cannot be ticked.
    placed.place(chat, projects->project(garden)->path());
    RunningChats::shared().setRunning(chat, true);
    QTest::mouseClick(header->titleButton(), Qt::LeftButton);
    EXPECT_TRUE(state.selectedProjectIDs().isEmpty());
    QTest::mouseClick(chatRow, Qt::LeftButton);
    EXPECT_TRUE(state.selectedChatIDs().isEmpty()) << "a running chat cannot be ticked";
    // The running chats are shared by the whole process, so the mark is taken back to keep it out
    // of later tests.
    RunningChats::shared().setRunning(chat, false);
}

TEST_F(ThreadListViewTest, RowMenusPutTheirQuestionsInTheSidebarState)
{
    const QString garden = projectID(QStringLiteral("Garden"));
    const QString chat = addChat(garden, QStringLiteral("Beds"), 100);
    ThreadListView* list = makeList();
    auto* chatRow = row<ChatListRow>(*list, ThreadListEntry::ID::chat(chat));
    auto* header = row<ThreadGroupHeader>(*list, ThreadListEntry::ID(ThreadListEntryKind::header, {garden}));
    ASSERT_TRUE(chatRow && header);
    // The signals are sent directly, so no menu has to open. The state then holds which chat or
    // project the question is about, and the rename text starts as the current title.
    emit chatRow->renameRequested();
    EXPECT_EQ(state.chatToRename(), chat);
    EXPECT_EQ(state.renameText(), QStringLiteral("Beds"));
    emit chatRow->deleteRequested();
    EXPECT_EQ(state.chatToDelete(), chat);
    emit header->removeRequested();
    EXPECT_EQ(state.projectToDelete(), garden);
    EXPECT_TRUE(state.showingDeleteConfirmation());
}

TEST_F(ThreadListViewTest, ScrollingCoversTheGreetingAndARestNearTheTopSettlesThere)
{
    for (int index = 0; index < 40; ++index)
        addChat(std::nullopt, QStringLiteral("Chat %1").arg(index), 1000 - index);
    state.setGroupsShowingAll({ThreadListEntry::Group::noProjectKey});
    ThreadListView* list = makeList(900, 400);
    // The cover's progress is the scroll position divided by this distance: 100 of 200 gives 0.5.
    list->setCoverDistance(200);
    QScrollBar* bar = list->verticalScrollBar();

    bar->setValue(100);
    EXPECT_DOUBLE_EQ(cover.progress(), 0.5);
    EXPECT_FALSE(list->isScrolledToTop());
    bar->setValue(1);
    EXPECT_TRUE(list->isScrolledToTop()) << "a pixel from the top still counts as the top";
    bar->setValue(2);
    EXPECT_FALSE(list->isScrolledToTop());

    // A scroll by the person that comes to rest a pixel from the top is pinned to it.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    bar->setValue(1);
    EXPECT_TRUE(list->hasScrolledList());
    // The list settles after a delay, so the check polls while events run. The limit only bounds
    // the wait on failure.
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 0, testsupport::hangLimitInMilliseconds);

    // A new room above the list no longer moves a list the person scrolled.
    bar->setValue(150);
    list->setTopOffset(120);
    EXPECT_EQ(bar->value(), 150);
}

TEST_F(ThreadListViewTest, ATapOnTheBandAboveTheRowsTakesTheListBackUp)
{
    for (int index = 0; index < 40; ++index)
        addChat(std::nullopt, QStringLiteral("Chat %1").arg(index), 1000 - index);
    state.setGroupsShowingAll({ThreadListEntry::Group::noProjectKey});
    ThreadListView* list = makeList(900, 400);
    // The scroll back to the top is animated; this clock moves only when advanced, so the test can
    // look at the animation midway without waiting.
    ManualAnimationClock clock;
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(100);
    const int builds = list->entryBuildCount();

    // The band ends 100 pixels down the viewport: the first row starts there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(450, 50));
    EXPECT_TRUE(list->isScrollingToTop());
    // The extra 50 milliseconds carry the clock past the end of the animation.
    clock.advance(std::chrono::milliseconds(ThreadListView::scrollToTopMilliseconds + 50));
    EXPECT_EQ(bar->value(), 0);

    // At the top a tap there does nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(450, 50));
    EXPECT_FALSE(list->isScrollingToTop());
    EXPECT_EQ(list->entryBuildCount(), builds) << "scrolling builds no entry";
}

TEST_F(ThreadListViewTest, RowsThatStayThroughAChangeSlideToTheirNewPlaces)
{
    const QString garden = projectID(QStringLiteral("Garden"));
    const QString orchard = projectID(QStringLiteral("Orchard"));
    addChat(garden, QStringLiteral("Beds"), 200);
    addChat(garden, QStringLiteral("Paths"), 100);
    ThreadListView* list = makeList();
    // In place before the click, so that the slide it starts runs on this clock.
    ManualAnimationClock clock;
    const ThreadListEntry::ID orchardHeader(ThreadListEntryKind::header, {orchard});
    QWidget* header = list->rowWidget(orchardHeader);
    ASSERT_NE(header, nullptr);
    const int before = header->y();

    QTest::mouseClick(
        row<ThreadGroupHeader>(*list, ThreadListEntry::ID(ThreadListEntryKind::header, {garden}))->titleButton(), Qt::LeftButton);
    ASSERT_EQ(describe(*list), QStringLiteral("header header empty"));
    // The layout already gives the final place, while the widget is still drawn at its old one.
    // The slide closes the gap between the two.
    const int after = list->rowRectInViewport(1).top();
    EXPECT_LT(after, before);
    EXPECT_TRUE(list->isSlidingRows());
    EXPECT_EQ(header->y(), before) << "it starts where it was";
    clock.advance(std::chrono::milliseconds(150));
    EXPECT_LT(header->y(), before);
    // The spring may overshoot slightly, so up to 10 pixels beyond the target are allowed at 150
    // milliseconds. After 1150 in all it has to rest exactly on the target.
    EXPECT_GT(header->y(), after - 10) << "a damped spring barely passes its place";
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(list->isSlidingRows());
    EXPECT_EQ(header->y(), after);
}

TEST_F(ThreadListViewTest, BeforeAnyScrollANewRoomAboveKeepsTheListAtItsTop)
{
    for (int index = 0; index < 40; ++index)
        addChat(std::nullopt, QStringLiteral("Chat %1").arg(index), 1000 - index);
    state.setGroupsShowingAll({ThreadListEntry::Group::noProjectKey});
    ThreadListView* list = makeList(900, 400);
    // Setting the value in code does not count as a scroll by the person. The new offset therefore
    // takes the list back to 0, where a list the person had scrolled would keep its position.
    list->verticalScrollBar()->setValue(80);
    list->setTopOffset(240);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    // With the bar at 0, the first row starts exactly at the new offset.
    EXPECT_EQ(list->rowRectInViewport(0).top(), 240);
}

} // namespace
} // namespace vosk::testing
