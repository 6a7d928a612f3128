/*
 * Seeds projects, chats and settings on disk, launches the application on them, and checks the
 * sidebar's thread list by clicking, scrolling and reading rows back as plain strings. Two
 * fixtures hold the seeds: one for the look and order of the list, one for empty filters and a
 * restart. The first also builds the expected rows, so seed and expectation have to change
 * together. Tests of a fixture share one running application, so those that page, filter, collapse
 * or scroll put the list back before they end. Where drawing matters, state is awaited first and
 * pixels of a screenshot are counted afterwards.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/HomeGreeting/DashedArrow.h"
#include "Views/Style/NoltTint.h"
#include "Screens/Sidebar/CollapsedThreadGroups.h"
#include "Screens/Sidebar/SidebarContent.h"
#include "Screens/Sidebar/UnreadChatsBadge.h"
#include "Views/Symbols/StandardColor.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace vosk::screens {
namespace {

using namespace std::chrono_literals;
using Days = std::chrono::days;

// Shared by the stored chat, the expected rows and the title test, so the three can't drift apart.
const QString htmlLikeTitle = QStringLiteral("<b>Bold</b> & <i>x</i>");

// Chats outside projects and in three projects on disk: "Quarry", edited a
// month ago but with the newest project chat and more chats than a group
// shows at first; "Orchard", edited two hours ago, with an unread chat;
// "Meadow", without chats. The tests follow each other in one launch.
class SidebarListScreenTest : public ScreenTest<SidebarListScreenTest> {
public:
    // The ids link stored chats to their project; headers in the list are looked up by project
    // name instead.
    static inline const QString quarry = QStringLiteral("project-quarry");
    static inline const QString orchard = QStringLiteral("project-orchard");
    // Used both as the id of a stored chat and as the key in the unread map. If the two differed,
    // the Orchard badge would have no chat to count.
    static inline const QString unreadChat = QStringLiteral("chat-orchard-graft");

    static ScreenSession::Options launchOptions()
    {
        // Everything the tests expect to see is written here, in the session's prepare step, and
        // none of it through the interface.
        return {.prepare = [](ScreenSession& session) {
            writeStoredProject(session, QStringLiteral("Quarry"), quarry, Days(30));
            writeStoredProject(session, QStringLiteral("Orchard"), orchard, 2h);
            writeStoredProject(session, QStringLiteral("Meadow"), QStringLiteral("project-meadow"), Days(10));
            // The durations are ages, so a smaller one means a newer chat. The loose chats are 10
            // minutes, 30 minutes and 5 hours old, which gives the order in looseRows().
            std::vector<StoredChat> chats{
                {QStringLiteral("chat-loose-html"), htmlLikeTitle, 10min},
                {QStringLiteral("chat-loose-tart"), QStringLiteral("Pear tart recipe"), 30min},
                {QStringLiteral("chat-loose-compost"), QStringLiteral("Compost ratios"), 5h},
                {QStringLiteral("chat-orchard-prune"), QStringLiteral("Prune the pears"), Days(3), orchard},
                {unreadChat, QStringLiteral("Graft apples"), Days(4), orchard},
            };
            // The note's number is also its age in hours: note 1 is the newest and note 7 the
            // oldest, so counting up gives the order shown. At one hour, note 1 also beats
            // Orchard's newest chat, which is three days old, and that puts Quarry first.
            for (int note = 1; note <= 7; ++note)
                chats.push_back({QStringLiteral("chat-quarry-%1").arg(note),
                    QStringLiteral("Granite note %1").arg(note), std::chrono::hours(note), quarry});
            writeStoredChats(session, chats);
            // A turn of the Orchard chat ended while nobody looked.
            duzudevi::UserDefaults::shared()->setValue(
                UnreadChatsStore::settingsKey, QVariantMap{{unreadChat, QStringLiteral("finished")}});
        }};
    }

    // The chats without a project, newest first, as the list is expected to show them.
    static const QStringList& looseRows()
    {
        static const QStringList rows{
            htmlLikeTitle, QStringLiteral("Pear tart recipe"), QStringLiteral("Compost ratios")};
        return rows;
    }

    // Titles of the newest notes down to the given count: 5 for the shortened group, 7 for the
    // full one.
    static QStringList quarryNotes(int count)
    {
        QStringList notes;
        for (int note = 1; note <= count; ++note)
            notes.append(QStringLiteral("Granite note %1").arg(note));
        return notes;
    }

    // Twelve rows: Quarry's header, five notes and "More", then Orchard's header with two chats,
    // then Meadow's header with its placeholder. "# " marks a header. The result holds only while
    // Quarry is shortened and no group is collapsed, so a test that changes either has to undo it.
    static QStringList projectRows()
    {
        return QStringList{QStringLiteral("# Quarry")} + quarryNotes(5)
            + QStringList{QStringLiteral("More"), QStringLiteral("# Orchard"), QStringLiteral("Prune the pears"),
                QStringLiteral("Graft apples"), QStringLiteral("# Meadow"), QStringLiteral("No Threads")};
    }

protected:
    // Waits for the list to appear; callers assert the pointer before they use it.
    static ThreadListView* list() { return waitFor<ThreadListView>(); }
};

// Two projects on disk, no chat outside them. The tests follow each other
// in one launch, and the last restarts the application.
class SidebarRestartScreenTest : public ScreenTest<SidebarRestartScreenTest> {
public:
    static inline const QString orchard = QStringLiteral("project-orchard");

    // Orchard's newest chat is one hour old and Quarry's five, so Orchard comes first. Both
    // projects have chats, so no placeholder row appears, and the lack of loose chats is what
    // leaves the "Chats" filter empty.
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeStoredProject(session, QStringLiteral("Orchard"), orchard, Days(2));
            writeStoredProject(session, QStringLiteral("Quarry"), QStringLiteral("project-quarry"), Days(3));
            writeStoredChats(session,
                {
                    {QStringLiteral("chat-orchard-prune"), QStringLiteral("Prune the pears"), 1h, orchard},
                    {QStringLiteral("chat-orchard-graft"), QStringLiteral("Graft apples"), 2h, orchard},
                    {QStringLiteral("chat-quarry-note"), QStringLiteral("Granite note"), 5h,
                        QStringLiteral("project-quarry")},
                });
        }};
    }

    // The collapsed groups as the settings store holds them. With one group collapsed the text is
    // just that project's id; a missing value reads as an empty string, the same as no collapsed
    // group.
    static QString storedCollapsedGroups()
    {
        return app().storedSettings().value(CollapsedThreadGroups::defaultsKey).toString();
    }

    static ThreadListView* list() { return waitFor<ThreadListView>(); }
};

} // namespace

TEST_F(SidebarListScreenTest, ChatsStandUnderTheirProjectsAndTheGroupWithTheNewestChatComesFirst)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    // Waiting for a header keeps the read below from running on a list that does not have its
    // projects yet.
    ASSERT_TRUE(projectHeader(QStringLiteral("Quarry"))) << "the list never showed the projects";
    // Chats outside projects first, without a header; then Quarry, whose
    // chat is the newest, before Orchard, edited later than Quarry.
    EXPECT_EQ(readListThrough(threads), looseRows() + projectRows());
}

TEST_F(SidebarListScreenTest, MoreShowsEveryChatOfTheGroupAndLessOnlyTheFirstFive)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    // The cast gives null both for a row that was not found and for one of another type, so the
    // one assertion below covers both cases.
    auto* more = qobject_cast<ThreadListPagingButton*>(revealListRow(threads, QStringLiteral("More")));
    ASSERT_TRUE(more);
    // The number is the group's total of 7, not the 2 chats still hidden.
    EXPECT_EQ(more->accessibleName(), QStringLiteral("Show all 7 threads"));
    click(more);
    QStringList rows = readListThrough(threads);
    EXPECT_EQ(projectGroupRows(rows, QStringLiteral("Quarry")), quarryNotes(7) + QStringList{QStringLiteral("Less")});

    // The button is looked up again under its new label; the earlier pointer is not relied on once
    // the rows have changed.
    auto* less = qobject_cast<ThreadListPagingButton*>(revealListRow(threads, QStringLiteral("Less")));
    ASSERT_TRUE(less);
    EXPECT_EQ(less->accessibleName(), QStringLiteral("Show fewer threads"));
    // Besides being tested, this click shortens the group again, which projectRows() counts on in
    // other tests of this launch.
    click(less);
    rows = readListThrough(threads);
    EXPECT_EQ(projectGroupRows(rows, QStringLiteral("Quarry")), quarryNotes(5) + QStringList{QStringLiteral("More")});
}

TEST_F(SidebarListScreenTest, TheMoreMenusFilterNarrowsTheListToChatsOrToProjects)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    // "All" has to stay last: it leaves the list unfiltered for the tests that follow.
    const struct {
        QString filter;
        QStringList rows;
    } cases[] = {
        {QStringLiteral("Chats"), looseRows()},
        {QStringLiteral("Projects"), projectRows()},
        {QStringLiteral("All"), looseRows() + projectRows()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.filter.toStdString());
        ASSERT_TRUE(pickMoreMenuEntry(test.filter));
        EXPECT_EQ(readListThrough(threads), test.rows);
        EXPECT_EQ(isMoreMenuEntryTicked(test.filter), true) << "the menu ticks the filter in use";
    }
}

TEST_F(SidebarListScreenTest, TheOpenChatsRowIsDrawnWithABorderInTheAccentColour)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    auto* row = qobject_cast<ChatListRow*>(revealListRow(threads, QStringLiteral("Pear tart recipe")));
    ASSERT_TRUE(row);
    // Taken from the row's own palette, so the comparison follows the theme the row is drawn in.
    const QColor accent = NoltTint::shared().tintColor(row->palette());
    // The row's leading and top edges, away from its rounded corners.
    const auto edgePixels = [&](ChatListRow* shown) {
        // Both strips are two pixels deep and cover the middle half of their edge. For a row 200
        // wide and 40 high they are 2 by 20 at the left and 100 by 2 at the top.
        const QRect leading(0, shown->height() / 4, 2, shown->height() / 2);
        const QRect top(shown->width() / 4, 0, shown->width() / 2, 2);
        const Screenshot shot = Screenshot::of(shown);
        return shot.countNear(shown, leading, accent, 40) + shot.countNear(shown, top, accent, 40);
    };
    // The zero baseline shows that nothing else on these edges is close to the accent colour, so
    // pixels counted later come from the border.
    EXPECT_EQ(edgePixels(row), 0) << "a border on a row that is not open";

    click(row);
    ASSERT_TRUE(waitUntil([&] {
        ChatScreen* screen = shownChatScreen();
        return screen && screen->viewModel().chat()->id() == QStringLiteral("chat-loose-tart");
    })) << "the chat did not open beside the list";
    // The pixel count needs the finished state: isOpen tells that the row was chosen, and
    // openAmount has to reach 1 before the border is measured.
    ASSERT_TRUE(waitUntil([&] { return row->content().isOpen && row->openAmount() == 1; }));
    // Most of the stroke's outer pixels, at least a pixel wide along both edges.
    const int least = (row->height() / 2 + row->width() / 2) / 2;
    // Declared outside the lambda so that a failure message can report the last count. For the 200
    // by 40 row the threshold is (20 + 100) / 2 = 60.
    int drawn = 0;
    EXPECT_TRUE(waitUntil([&] { return (drawn = edgePixels(row)) >= least; }))
        << drawn << " of " << least
        << " border pixels: " << Screenshot::of(row).save(QStringLiteral("open-row")).toStdString();

    auto* other = qobject_cast<ChatListRow*>(revealListRow(threads, QStringLiteral("Compost ratios")));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->content().isOpen);
    EXPECT_EQ(edgePixels(other), 0) << "only the open chat's row has a border";
}

TEST_F(SidebarListScreenTest, ACollapsedProjectWithAnUnreadChatShowsTheCountOnARedBadge)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    auto* header = qobject_cast<ThreadGroupHeader*>(revealListRow(threads, QStringLiteral("# Orchard")));
    ASSERT_TRUE(header);
    // findChild also returns hidden widgets, so the badge can be fetched before it is shown and
    // its absence from view checked.
    auto* badge = header->findChild<UnreadChatsBadge*>();
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->isVisible()) << "an expanded group's rows show their own marks";

    click(header->titleButton());
    ASSERT_TRUE(waitUntil([&] { return !header->content().isExpanded && badge->isVisible(); }))
        << "collapsing the group showed no badge";
    EXPECT_EQ(badge->text(), QStringLiteral("1"));
    const QColor red = standardColor(StandardColor::red, badge->palette());
    // Half the area is enough, because the count's digits and the badge's shape take up part of
    // the rectangle. A badge of 18 by 18 has 324 pixels and needs 162 red ones.
    const int area = badge->width() * badge->height();
    int redPixels = 0;
    EXPECT_TRUE(waitUntil([&] {
        return (redPixels = Screenshot::of(badge).countNear(badge, badge->rect(), red, 40)) >= area / 2;
    })) << redPixels
        << " red pixels of " << area << ": " << Screenshot::of(badge).save(QStringLiteral("badge")).toStdString();
    // The wider tolerance lets the softened edges of thin digits count as white too.
    const int countPixels = Screenshot::of(badge).countNear(badge, badge->rect(), Qt::white, 64);
    EXPECT_GE(countPixels, 6) << "the count is not drawn on the badge";

    // Expands the group again, so that later tests find Orchard's chats in the list.
    click(header->titleButton());
    EXPECT_TRUE(waitUntil([&] { return header->content().isExpanded && !badge->isVisible(); }));
}

TEST_F(SidebarListScreenTest, RowsRisingUnderTheGreetingFadeOutOfSight)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    QWidget* row = revealListRow(threads, QStringLiteral("Compost ratios"));
    ASSERT_TRUE(row);
    const QRect whole = row->rect();
    const int sharp = textPixelsOver(Screenshot::of(row), row, whole);
    // Also guards the comparison further down: with a baseline of 0, a count of 0 would satisfy it
    // and an undrawn title would pass as faded.
    ASSERT_GE(sharp, 30) << "the row's title is not drawn";

    // Scrolled in small steps until the row's middle lies in the fade.
    const auto inFade = [&] {
        // The fade is read anew on each call, since scrolling may change it. The row's middle is
        // in its parent's coordinates: with a band of 10 and a gradient of 20 it counts from 1 to
        // 30, while 0 or less means the row has scrolled past.
        const ThreadListEdge::Fade fade = threads->topFade()->currentFade();
        const int middle = row->geometry().center().y();
        return middle > 0 && middle <= fade.bandHeight + fade.gradientHeight;
    };
    // Small steps keep the row from jumping over the fade between two checks. The loop also ends
    // after 500 turns or at the list's end, so the assertion below tells whether the fade was
    // reached.
    for (int turn = 0; turn < 500 && !inFade() && !isListAtItsEnd(threads); ++turn)
        turnListWheel(threads, -1, 6);
    ASSERT_TRUE(inFade()) << "the list never scrolled the row under its fade";
    int dimmed = sharp;
    // At most a third of the text may remain: with 90 pixels before, 30 pass and 31 do not.
    // Multiplying instead of dividing avoids rounding.
    EXPECT_TRUE(waitUntil([&] { return (dimmed = textPixelsOver(Screenshot::of(row), row, whole)) * 3 <= sharp; }))
        << dimmed << " text pixels under the fade, " << sharp
        << " below it: " << Screenshot::of(threads).save(QStringLiteral("top-fade")).toStdString();
    // The tests share the list, so the next one starts from the top again.
    scrollListToItsTop(threads);
}

TEST_F(SidebarListScreenTest, AChatTitledLikeHTMLShowsItsTitleLiterally)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    QWidget* row = revealListRow(threads, htmlLikeTitle);
    ASSERT_TRUE(row) << "the title was not shown as it is written";
    auto* title = row->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    // A QLabel left at its default, Qt::AutoText, would guess from the tags that this title is
    // rich text.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);

    // Read as markup it would draw "Bold & x", far narrower than the title itself.
    const QFontMetrics metrics(title->font());
    const int literal = metrics.horizontalAdvance(htmlLikeTitle);
    const int markup = metrics.horizontalAdvance(QStringLiteral("Bold & x"));
    const Screenshot shot = Screenshot::of(title);
    // Ink is judged by its distance in lightness from the window colour, in either direction, so
    // dark text on light and light text on dark both work.
    const int background = title->window()->palette().color(QPalette::Window).lightness();
    // These starting values stand for "no ink found". In a label 200 wide the width would come out
    // as -1 - 200 + 1 = -200, which fails the check below instead of passing by chance.
    int first = title->width();
    int last = -1;
    for (int x = 0; x < title->width(); ++x) {
        for (int y = 0; y < title->height(); ++y) {
            // The high threshold ignores faint edge pixels, so the measured span can be slightly
            // narrower than the text.
            if (std::abs(shot.pixel(title, QPoint(x, y)).lightness() - background) > 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    const int drawnWidth = last - first + 1;
    // A tenth is allowed for side bearings and faint edges: a literal width of 200 needs at least
    // 180 drawn.
    EXPECT_GE(drawnWidth, literal * 9 / 10)
        << "drawn " << drawnWidth << " wide, the literal title " << literal << ", as markup " << markup << ": "
        << shot.save(QStringLiteral("html-title")).toStdString();
}

// The home folder holds every other folder of the person's: Open Folder
// refuses it with the intake's sentence and adds nothing.
TEST_F(SidebarListScreenTest, OpenFolderRefusesTheHomeFolderAndAddsNothing)
{
    // Taken before the attempt, so the check at the end does not depend on how many projects were
    // seeded.
    const qsizetype projectCount = app().app().projectsManager().projects().size();
    ASSERT_TRUE(pickAddProjectEntry(QStringLiteral("Open Folder…")));
    auto* picker = waitFor<QFileDialog>();
    ASSERT_TRUE(picker);
    // The path goes into the name field whole, so that no completion list
    // takes the click's place, and the picker's own button chooses it.
    auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // These object names belong to the widgets of Qt's own file dialog; a native platform dialog
    // would not offer them.
    auto* buttons = picker->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(name && buttons) << "the folder picker has no name field or buttons";
    name->setText(app().home().path());
    QPushButton* choose = nullptr;
    for (QAbstractButton* button : buttons->buttons()) {
        // The button is found by its role, because its label can differ with the dialog's mode and
        // language.
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            choose = qobject_cast<QPushButton*>(button);
    }
    ASSERT_TRUE(choose);
    // The dialog enables the button according to the name field, so a click right after setText
    // could come too early.
    ASSERT_TRUE(waitUntil([&] { return choose->isEnabled(); }));
    click(choose);

    auto* alert = waitFor<QMessageBox>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Could Not Open Folder"));
    EXPECT_EQ(alert->text(), QStringLiteral("“~” can't be a project: it holds your other folders or the app's own data. "
                                            "Choose a folder of your own."));
    QAbstractButton* ok = findButton(QStringLiteral("OK"));
    ASSERT_TRUE(ok);
    click(ok);
    // Both dialogs have to be gone before the test ends, since one left open would cover the
    // window for later tests.
    EXPECT_TRUE(waitUntil([] { return find<QMessageBox>() == nullptr && find<QFileDialog>() == nullptr; }));
    EXPECT_EQ(app().app().projectsManager().projects().size(), projectCount);
    // A project would be listed under its folder's name, the last part of the home path. Together
    // with the project count and the analytics check, this covers the list, the store and the
    // reported event.
    EXPECT_FALSE(findProjectHeader(QFileInfo(app().home().path()).fileName()));
    EXPECT_TRUE(app().analytics().events(QStringLiteral("project_created")).isEmpty());
}

TEST_F(SidebarRestartScreenTest, AFilterThatMatchesNothingSaysSoInPlaceOfTheList)
{
    auto* content = waitFor<SidebarContent>();
    ASSERT_TRUE(content && list());
    ASSERT_TRUE(pickMoreMenuEntry(QStringLiteral("Chats")));
    // Both halves are awaited together: the text has to appear and the list has to go, not just
    // one of them.
    EXPECT_TRUE(waitUntil([&] { return content->emptyText()->isVisible() && !content->list()->isVisible(); }))
        << "the list of no chats is shown";
    EXPECT_EQ(content->emptyText()->text(), QStringLiteral("No Chats"));
    EXPECT_FALSE(content->arrow()->isVisible()) << "there are projects to list under another filter";

    // Also restores the full list, which the restart test reads in the same launch.
    ASSERT_TRUE(pickMoreMenuEntry(QStringLiteral("All")));
    EXPECT_TRUE(waitUntil([&] { return !content->emptyText()->isVisible() && content->list()->isVisible(); }));
}

TEST_F(SidebarRestartScreenTest, ACollapsedGroupIsStillCollapsedAfterARestart)
{
    ThreadListView* threads = list();
    ASSERT_TRUE(threads);
    const QStringList expanded{QStringLiteral("# Orchard"), QStringLiteral("Prune the pears"),
        QStringLiteral("Graft apples"), QStringLiteral("# Quarry"), QStringLiteral("Granite note")};
    // Collapsing takes away Orchard's two chats but leaves its header, so five rows become three.
    const QStringList collapsed{
        QStringLiteral("# Orchard"), QStringLiteral("# Quarry"), QStringLiteral("Granite note")};
    ASSERT_EQ(readListThrough(threads), expanded);
    ThreadGroupHeader* header = projectHeader(QStringLiteral("Orchard"));
    ASSERT_TRUE(header);
    click(header->titleButton());
    // The restart must not come before the choice is stored, or the new launch would have nothing
    // to restore.
    EXPECT_TRUE(waitUntil([&] { return storedCollapsedGroups() == orchard; })) << storedCollapsedGroups().toStdString();
    EXPECT_EQ(readListThrough(threads), collapsed);

    app().relaunch();
    ASSERT_TRUE(app().failure().isEmpty()) << app().failure().toStdString();
    // The restart replaces the window, so the list and the header are fetched again; the old
    // pointers must not be used past this point.
    threads = list();
    ASSERT_TRUE(threads);
    header = projectHeader(QStringLiteral("Orchard"));
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->content().isExpanded);
    EXPECT_EQ(readListThrough(threads), collapsed) << "the restarted app shows the group expanded";

    // Expanding has to remove the id from the store as well, not just show the rows, or the group
    // would be collapsed again at the next launch.
    click(header->titleButton());
    EXPECT_TRUE(waitUntil([&] { return storedCollapsedGroups().isEmpty(); })) << storedCollapsedGroups().toStdString();
    EXPECT_EQ(readListThrough(threads), expanded);
}

} // namespace vosk::screens
