/*
 * Builds a whole SidebarContent in an off-screen window and checks how its list, empty text,
 * arrow, toolbars and greeting react to the stores around it. The tests share one path: put chats
 * and state into the fixture's stores, build the content, change the state or navigation or
 * trigger a menu entry, then read the widgets, signals or recorded events. Some effects are read
 * at once and others only after processEvents, so that call marks where a change may arrive a turn
 * later. The set of project IDs held in the state decides which projects are listed, and several
 * tests use it to make projects disappear without touching the disk.
 */
#include "Screens/Sidebar/SidebarContent.h"

#include "Core/Application/AppLinks.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/HomeGreeting/DashedArrow.h"
#include "Views/Style/NoltTint.h"
#include "Screens/Sidebar/CollapsedThreadGroups.h"
#include "Screens/Sidebar/MoreMenu.h"
#include "Screens/Sidebar/NewChatButton.h"
#include "Screens/Sidebar/SelectionToolbar.h"
#include "Screens/Sidebar/SidebarToolbar.h"
#include "Screens/Sidebar/ThreadListView.h"

#include "SidebarListFixture.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace vosk::testing {
namespace {

// Two projects exist before any content is built: Garden from the fixture and Orchard from here.
// The project counts of 2 and 3 further down rest on that.
class SidebarContentTest : public SidebarListFixture {
protected:
    SidebarContentTest()
        : SidebarListFixture({QStringLiteral("Orchard")})
    {
    }

    // Tests keep the result as a raw pointer and must not delete it: it is built with the
    // fixture's window, whose direct children the fixture deletes on teardown.
    SidebarContent* makeContent(int width = 900, int height = 800)
    {
        auto* content = new SidebarContent(*projects, navigation, state, settings, icons, &window);
        content->setGeometry(0, 0, width, height);
        // A child widget reports isVisible only once its window is shown, so every visibility
        // check needs this step. It comes after setGeometry so that the content already has its
        // size when it first appears.
        showWindow(width, height);
        return content;
    }

    // Looks only at the menu's own entries, not inside submenus, so a nested entry needs its
    // submenu passed in. The title must match exactly, including a closing "…"; without a match
    // the result is null.
    static QAction* menuEntry(QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
};

TEST_F(SidebarContentTest, AnEmptyFilterSaysSoWhereTheListWouldStart)
{
    // A chat without a project stays listed while the projects are hidden. It keeps the sidebar as
    // a whole from being empty, which is why the arrow must stay away throughout this test.
    addChat(std::nullopt, QStringLiteral("Loose"), 10);
    // An empty set is not the same as no set: with it, every project counts as new and is held
    // back, while std::nullopt holds back none.
    state.setProjectIDsBeforeAdding(QSet<QString>{});
    SidebarContent* content = makeContent();
    EXPECT_FALSE(content->emptyText()->isVisible());
    EXPECT_TRUE(content->list()->isVisible());

    // A null text stands for a filter that still has something to list, so no empty text may show.
    const struct {
        ThreadListFilter filter;
        const char* text;
    } cases[] = {{ThreadListFilter::projects, "No Projects"}, {ThreadListFilter::chats, nullptr}};
    for (const auto& test : cases) {
        state.setThreadsFilter(test.filter);
        QApplication::processEvents();
        EXPECT_EQ(content->emptyText()->isVisible(), test.text != nullptr);
        if (test.text) {
            EXPECT_EQ(content->emptyText()->text(), QLatin1String(test.text));
            // The text sits where the list would start: 0.47 × 800 = 376 pixels down.
            EXPECT_EQ(content->emptyText()->y(), int(std::round(0.47 * 800)));
            EXPECT_EQ(content->emptyText()->x(), 30);
            EXPECT_FALSE(content->list()->isVisible());
        }
        EXPECT_FALSE(content->arrow()->isVisible()) << "something is listed under another filter";
    }
    // Asked of the static function, because the loose chat keeps the list under this filter from
    // being empty here.
    EXPECT_EQ(SidebarContent::emptyTextFor(ThreadListFilter::all), QStringLiteral("No Threads"));
}

TEST_F(SidebarContentTest, WithOnlyChatsOfHiddenProjectsTheArrowSpeaksInstead)
{
    // The chat belongs to a project that the empty set below hides, so the chat is hidden with it
    // and no filter has anything to list. A chat without a project would still be listed and keep
    // the arrow away.
    addChat(projectID(QStringLiteral("Garden")), QStringLiteral("Beds"), 10);
    state.setProjectIDsBeforeAdding(QSet<QString>{});
    SidebarContent* content = makeContent();
    EXPECT_TRUE(content->nothingToList());
    EXPECT_TRUE(content->arrow()->isVisible());
    EXPECT_FALSE(content->emptyText()->isVisible());
    EXPECT_EQ(content->arrow()->accessibleName(), QStringLiteral("No Threads"));
    EXPECT_EQ(content->arrow()->accessibleDescription(), QStringLiteral("Start one with New Chat."));
    EXPECT_EQ(content->newChatButton()->accessibleName(), QStringLiteral("New Chat"));

    navigation.setSelectedTab(HomeTab::integrations);
    EXPECT_FALSE(content->arrow()->isVisible()) << "the arrow belongs to the threads tab";
    // Back to the threads tab, since on the other tab the arrow is hidden anyway and the last
    // check would prove nothing about projects.
    navigation.setSelectedTab(HomeTab::threads);

    QSignalSpy newChat(content, &SidebarContent::newChatRequested);
    QTest::mouseClick(content->newChatButton(), Qt::LeftButton);
    EXPECT_EQ(newChat.count(), 1);

    // Lifting the set lists Garden and Orchard again, so there is something to list and the arrow
    // has to go.
    state.setProjectIDsBeforeAdding(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(content->arrow()->isVisible()) << "a first project ends it";
}

TEST_F(SidebarContentTest, TheNewButtonIsCompactBelow56Pixels)
{
    NoltTint tint(NoltFlavor::classic);
    // The two sizes differ by one pixel in height, 55 against 56, which pins the limit: 56 itself
    // already gets the large form.
    const NewChatButton small(QSize(48, 55), tint);
    const NewChatButton large(QSize(48, 56), tint);
    EXPECT_TRUE(small.isCompact());
    EXPECT_EQ(small.horizontalInset(), 14);
    EXPECT_EQ(small.labelFont().weight(), QFont::DemiBold);
    EXPECT_FALSE(large.isCompact());
    EXPECT_EQ(large.horizontalInset(), 18);
    // The width may grow beyond the 48 given, but the height has to stay as given.
    EXPECT_GE(large.width(), 48);
    EXPECT_EQ(large.height(), 56);
}

TEST_F(SidebarContentTest, TheMoreMenuCollapsesAndExpandsEveryShownProjectOnly)
{
    // Neither key belongs to a shown project: "gone" matches none, and there is no chat without a
    // project to bring up the "no-project" group. Both must survive collapsing and expanding.
    settings.setCollapsedGroupKeys(QStringLiteral("gone\nno-project"));
    SidebarContent* content = makeContent();
    const QString garden = projectID(QStringLiteral("Garden"));
    const QString orchard = projectID(QStringLiteral("Orchard"));

    // The caller owns each menu that makeMoreMenu returns. The test asks for a new one before each
    // action, so every entry is built from the state the previous action left.
    std::unique_ptr<MoreMenu> menu(content->toolbar()->makeMoreMenu());
    QAction* collapse = menuEntry(*menu, QStringLiteral("Collapse All"));
    ASSERT_NE(collapse, nullptr);
    collapse->trigger();
    // Decoded into a set, so the order in which the keys were stored does not matter.
    EXPECT_EQ(CollapsedThreadGroups::decode(settings.collapsedGroupKeys()),
        (QSet<QString>{QStringLiteral("gone"), QStringLiteral("no-project"), garden, orchard}));

    menu.reset(content->toolbar()->makeMoreMenu());
    QAction* expand = menuEntry(*menu, QStringLiteral("Expand All"));
    ASSERT_NE(expand, nullptr);
    expand->trigger();
    // Expanding takes out only the two project keys that collapsing added, which leaves the stored
    // text exactly as it began.
    EXPECT_EQ(settings.collapsedGroupKeys(), QStringLiteral("gone\nno-project"));

    menu.reset(content->toolbar()->makeMoreMenu());
    menuEntry(*menu, QStringLiteral("Select"))->trigger();
    EXPECT_TRUE(state.isSelecting());
    EXPECT_FALSE(content->toolbar()->isVisible()) << "selection mode has its own toolbar";
    EXPECT_TRUE(content->selectionToolbar()->topBar()->isVisible());
    EXPECT_TRUE(content->selectionToolbar()->bottomBar()->isVisible());
    EXPECT_FALSE(content->newChatButton()->isVisible()) << "Delete takes its place";
}

TEST_F(SidebarContentTest, AccountFeedbackAndAlwaysAllowedOpenTheirSheetsAndUnbuiltScreensAreDisabled)
{
    SidebarContent* content = makeContent();
    std::unique_ptr<MoreMenu> menu(content->toolbar()->makeMoreMenu());
    const struct {
        const char* entry;
        ListSheet::Kind sheet;
    } built[] = {
        {"Account", ListSheet::Kind::accounts},
        {"Send Feedback", ListSheet::Kind::sendFeedback},
        {"Always Allowed", ListSheet::Kind::alwaysAllowed},
    };
    // The presented sheet is not cleared between rounds, so from the second round on it is the
    // comparison of the kind, not the mere presence of a sheet, that shows the entry worked.
    for (const auto& row : built) {
        QAction* entry = menuEntry(*menu, QLatin1String(row.entry));
        ASSERT_NE(entry, nullptr) << row.entry;
        EXPECT_TRUE(entry->isEnabled()) << row.entry;
        entry->trigger();
        ASSERT_TRUE(state.presentedSheet()) << row.entry;
        EXPECT_EQ(state.presentedSheet()->kind, row.sheet) << row.entry;
    }
    QAction* sites = menuEntry(*menu, QStringLiteral("Your Sites"));
    ASSERT_NE(sites, nullptr);
    EXPECT_FALSE(sites->isEnabled()) << "not built";
    EXPECT_EQ(menuEntry(*menu, QStringLiteral("Artifacts")), nullptr) << "a wide window has its own place for them";
    // Compared with whether the link is empty rather than with a fixed value, so the test holds
    // for builds with and without an address.
    EXPECT_EQ(content->toolbar()->phoneButton()->isEnabled(), !AppLinks::phoneAppStore().isEmpty())
        << "offered only with the build's store address";
    EXPECT_EQ(content->toolbar()->communityButton()->isEnabled(), !AppLinks::communityInvite().isEmpty())
        << "offered only with the build's invite address";

    ASSERT_TRUE(content->toolbar()->hideSidebarButton()->isVisible()) << "offered in a wide window";
    content->toolbar()->hideSidebarButton()->click();
    EXPECT_TRUE(navigation.isThreadsColumnHidden());
}

TEST_F(SidebarContentTest, AddingAFolderHoldsNewProjectsBackUntilTheReveal)
{
    // Stands before the content and the menu, so that events from the first action on are
    // recorded.
    ScopedRecordingAnalytics analytics;
    SidebarContent* content = makeContent();
    QSignalSpy picker(content, &SidebarContent::folderPickerRequested);
    std::unique_ptr<MoreMenu> menu(content->toolbar()->makeMoreMenu());
    QAction* addProject = menuEntry(*menu, QStringLiteral("Add Project"));
    ASSERT_TRUE(addProject && addProject->menu());
    QAction* openFolder = menuEntry(*addProject->menu(), QStringLiteral("Open Folder…"));
    ASSERT_TRUE(openFolder);
    openFolder->trigger();
    EXPECT_EQ(picker.count(), 1);
    // Opening the picker also stores the IDs of the projects known so far. A project found later
    // is missing from that set and is held back.
    ASSERT_TRUE(state.projectIDsBeforeAdding());
    const auto opened = analytics.client().events(QStringLiteral("add_project_opened"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].properties.value(QStringLiteral("project_count")).toInt(), 2) << "every project, shown or not";
    EXPECT_EQ(opened[0].properties.value(QStringLiteral("github_signed_in")), QVariant(false));
    const auto selected = analytics.client().events(QStringLiteral("add_project_option_selected"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].properties.value(QStringLiteral("option")).toString(), QStringLiteral("open_folder"));

    environment.temp.makeFolder(QStringLiteral("app/UserProjects/Meadow"));
    // Without a refresh the manager would not know the new folder, and projectID, which uses the
    // found project directly, would have nothing to read.
    projects->refresh();
    const QString meadow = projectID(QStringLiteral("Meadow"));
    EXPECT_EQ(content->list()->visibleProjects().size(), 2u) << "Meadow waits";
    // The reveal brings the third project into the list without another refresh: 2 visible before,
    // 3 after.
    content->revealNewProjects({meadow});
    EXPECT_EQ(content->list()->visibleProjects().size(), 3u);
    EXPECT_EQ(content->list()->visibleProjects().front()->id(), meadow) << "the newest edit comes first";
}

TEST_F(SidebarContentTest, EveryOtherWayOfAddingAProjectIsAskedForAfterItsBaselineAndAnalytics)
{
    ScopedRecordingAnalytics analytics;
    SidebarContent* content = makeContent();
    QSignalSpy requested(content, &SidebarContent::addProjectRequested);
    const struct {
        QString entry;
        AddProjectChoice choice;
        QString option;
    } cases[] = {
        {"Game", AddProjectChoice::page(AddProjectRoute::fromTemplate(ProjectTemplate::game)), "template"},
        {"Clone from URL…", AddProjectChoice::page(AddProjectRoute::plain(AddProjectRoute::Kind::cloneFromURL)),
            "clone_url"},
        {"Add Files…", AddProjectChoice::fromPicker(AddProjectPicker::files), "files"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.entry.toStdString());
        // Cleared in each round; otherwise the set left by the previous round would satisfy the
        // check below even if this entry stored none.
        state.setProjectIDsBeforeAdding(std::nullopt);
        std::unique_ptr<MoreMenu> menu(content->toolbar()->makeMoreMenu());
        QAction* addProject = menuEntry(*menu, QStringLiteral("Add Project"));
        ASSERT_TRUE(addProject && addProject->menu());
        QAction* entry = menuEntry(*addProject->menu(), test.entry);
        ASSERT_TRUE(entry);
        entry->trigger();
        ASSERT_TRUE(state.projectIDsBeforeAdding()) << "the list holds new projects back from the start";
        // The spy gathers the signals of all rounds, so the last one belongs to this round; the
        // totals after the loop make sure that no round sent more than one.
        EXPECT_EQ(requested.last().at(0).value<AddProjectChoice>(), test.choice);
        EXPECT_EQ(analytics.client().events(QStringLiteral("add_project_option_selected")).last().properties.value(
                      QStringLiteral("option")),
            test.option);
    }
    EXPECT_EQ(requested.count(), 3);
    EXPECT_EQ(analytics.client().events(QStringLiteral("add_project_opened")).size(), 3);
}

TEST_F(SidebarContentTest, ScrollingCoversTheGreetingWhichComesBackWhenTheListEmpties)
{
    // The times fall from 100 to 71, so every chat has its own place in the order and Chat 0 is
    // the newest.
    for (int index = 0; index < 30; ++index)
        addChat(std::nullopt, QStringLiteral("Chat %1").arg(index), 100 - index);
    // With the whole group shown, thirty rows in a window 600 high give the scroll bar a long
    // enough range to cover the greeting.
    state.setGroupsShowingAll({ThreadListEntry::Group::noProjectKey});
    SidebarContent* content = makeContent(900, 600);
    QScrollBar* bar = content->list()->verticalScrollBar();
    const double distance = content->geometry().coverDistance;
    bar->setValue(int(distance / 2));
    // int() cuts off less than one pixel, which is less than 1 / distance of progress. A distance
    // of 387 would scroll to 193 and give about 0.4987, within the allowed 0.0026.
    EXPECT_NEAR(content->greetingCover().progress(), 0.5, 1.0 / distance);
    EXPECT_EQ(content->list()->blurredRowCount(), 0) << "no row has reached the fade yet";
    bar->setValue(bar->maximum());
    EXPECT_EQ(content->greetingCover().progress(), 1);
    // Only the few rows risen into the fade are blurred, each drawn in place of its hidden widget.
    EXPECT_GE(content->list()->blurredRowCount(), 1);
    EXPECT_LE(content->list()->blurredRowCount(), 3);
    const int blurs = content->list()->blurCache().blurCount();
    bar->setValue(bar->maximum());
    EXPECT_EQ(content->list()->blurCache().blurCount(), blurs) << "an unchanged row is not blurred again";

    // Both steps are needed to empty the list: the empty set hides the two projects, and the
    // filter leaves out the thirty chats that have none.
    state.setProjectIDsBeforeAdding(QSet<QString>{});
    state.setThreadsFilter(ThreadListFilter::projects);
    QApplication::processEvents();
    EXPECT_TRUE(content->list()->entries().empty());
    EXPECT_EQ(content->greetingCover().progress(), 0);
}

TEST_F(SidebarContentTest, AFirstPromptInAnOpenedProjectMovesTheChatIntoTheList)
{
    SidebarContent* content = makeContent();
    const QString chat = addChat(projectID(QStringLiteral("Garden")), QStringLiteral("Beds"), 10);
    navigation.setSelectedTab(HomeTab::integrations);
    navigation.setOpenedProject(
        OpenedProject{{{chat}}, QStringLiteral("project-list-new-chat"), QStringLiteral("k"), HomeTab::integrations});
    // Tab and path change within this call, but the project screen closes only in a later turn of
    // the event loop, so the state in between is checked before processEvents.
    content->handOverAfterFirstPrompt();
    EXPECT_EQ(navigation.selectedTab(), HomeTab::threads);
    EXPECT_EQ(navigation.threadsPath(), (ThreadsPath{{chat, false}}));
    EXPECT_TRUE(navigation.openedProject()) << "the project screen closes on the next turn";
    QApplication::processEvents();
    EXPECT_FALSE(navigation.openedProject());

    // Moved on to another chat meanwhile: the project screen stays.
    const QString other = addChat(projectID(QStringLiteral("Garden")), QStringLiteral("Paths"), 20);
    navigation.setOpenedProject(OpenedProject{{{chat}}, {}, QStringLiteral("k2"), HomeTab::threads});
    content->handOverAfterFirstPrompt();
    // Replaces the opened project after the close was put off but before it runs. Key "k2" and the
    // tab stay the same, so only the different chat can tell the pending close to leave the screen
    // open.
    navigation.setOpenedProject(OpenedProject{{{other}}, {}, QStringLiteral("k2"), HomeTab::threads});
    QApplication::processEvents();
    EXPECT_TRUE(navigation.openedProject());
}

} // namespace
} // namespace vosk::testing
