/*
 * Drives a WorkspaceToolbar attached to a bare page widget and reads the result back from that
 * page's NavigationItem and from the toolbar's bottom bar. A test fills in a State, passes it to
 * update, and then looks up controls by title or position to check what they show. The callbacks
 * handed to the toolbar do nothing but append to lists, so a click is proved by the record it
 * leaves. Controls are compared by address where a test wants them kept across updates, not merely
 * rebuilt alike.
 */
#include "Screens/Workspace/WorkspaceToolbar.h"

#include "Screens/Workspace/ProjectDetailsButton.h"
#include "Screens/Workspace/WorkspaceLoneChatTitle.h"
#include "Screens/Workspace/WorkspacePanePicker.h"
#include "Support/ChatsAndProjects.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Projects/ProjectModel.h"

#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>

namespace vosk::workspace_toolbar_tests {
namespace {

using WorkspaceToolbarItems::Inputs;

// The callbacks capture this fixture, so the toolbar must not outlive the lists they write to.
class WorkspaceToolbarTests : public ::testing::Test {
protected:
    WorkspaceToolbarTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        WorkspaceToolbar::Steps steps;
        steps.closeToChats = [this] { calls.append("back"); };
        steps.showSidebar = [this] { calls.append("sidebar"); };
        steps.closeNewChat = [this] { calls.append("close"); };
        steps.openBrowser = [this] { calls.append("browser"); };
        steps.showProjectSettings = [this] { calls.append("settings"); };
        steps.runRepository = [this](const ScopedRepository& repository) { calls.append("run " + repository.key); };
        steps.addToFolder = [this](FolderAddition addition) { additions.push_back(addition); };
        steps.selectPane = [this](WorkspacePane pane) { chosenPanes.push_back(pane); };
        toolbar = std::make_unique<WorkspaceToolbar>(&page, [this] { return &page; }, nullptr, std::move(steps));
    }
    ~WorkspaceToolbarTests() override
    {
        // The lists are declared after the toolbar and would be destroyed before it, so it goes
        // first by hand. It also has to be gone before the projects it was given are closed.
        toolbar.reset();
        tests::closeChatsAndProjects(projects);
    }

    // A baseline for a wide window with a project open and no run candidates set. reachedCount is
    // a separate field from reached and is kept equal to its size by hand; a test that adds
    // runTargets sets candidateCount in the same way.
    WorkspaceToolbar::State projectState()
    {
        WorkspaceToolbar::State state;
        state.items.wrapsInNavigationStack = true;
        state.items.hasOnClose = true;
        state.items.hasProject = true;
        state.items.isRegularWidth = true;
        state.items.isWideLayout = true;
        state.project = projects->projects().front();
        state.reached = {root, web};
        state.items.reachedCount = 2;
        return state;
    }
    // Gives a readable name for a control by its position: an icon button's title, else the
    // accessible name, else "spacer". A control that loses its accessible name would therefore
    // turn up as a spacer in the comparison.
    static QStringList titles(const QList<QWidget*>& controls)
    {
        QStringList names;
        for (QWidget* control : controls) {
            if (auto* button = qobject_cast<VoskToolbarIconButton*>(control))
                names.append(button->fields().title);
            else if (!control->accessibleName().isEmpty())
                names.append(control->accessibleName());
            else
                names.append("spacer");
        }
        return names;
    }
    // Searches the page's current trailing controls, so the answer is right after an update too.
    // Returns null when no icon button has that title. The const_cast is needed because the method
    // is const while NavigationItem::of is given a plain widget pointer.
    VoskToolbarIconButton* trailingButton(const QString& title) const
    {
        for (QWidget* control : NavigationItem::of(const_cast<QWidget*>(&page))->trailing()) {
            auto* button = qobject_cast<VoskToolbarIconButton*>(control);
            if (button && button->fields().title == title)
                return button;
        }
        return nullptr;
    }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QWidget page;
    std::unique_ptr<WorkspaceToolbar> toolbar;
    std::vector<WorkspacePane> chosenPanes;
    QStringList calls;
    std::vector<FolderAddition> additions;
    // Two repositories of one project: its root folder and a nested one. The key is what
    // runRepository records, so running the second leaves "run web".
    ScopedRepository root{".", "/p/Garden", "/p/Garden", "."};
    ScopedRepository web{"web", "/p/Garden/web", "/p/Garden", "web"};
};

TEST_F(WorkspaceToolbarTests, TheBarHoldsTheWayBackTheProjectAndTheBrowserWithAPlainRunForOneCandidate)
{
    WorkspaceToolbar::State state = projectState();
    state.items.candidateCount = 1;
    // Two repositories are reached but only one can be run, which shows that the choice between
    // button and menu follows the candidates.
    state.runTargets = {{web, "web"}};
    toolbar->update(state);
    NavigationItem* item = NavigationItem::of(&page);
    EXPECT_TRUE(toolbar->items().showsTitle);
    EXPECT_EQ(titles(item->leading()), (QStringList{"Back to chats", "Garden Project Details"}));
    EXPECT_EQ(titles(item->trailing()), (QStringList{"Browser", "spacer", "Run", "spacer"}));
    VoskToolbarIconButton* run = trailingButton("Run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->fields().systemImage, "play.fill");
    EXPECT_FALSE(run->menu()) << "one candidate: a plain button";
    run->click();
    trailingButton("Browser")->click();
    // The way back is the first leading control and the project tile the last. The clicks are made
    // in the order that the recorded calls are compared in below.
    qobject_cast<VoskToolbarIconButton*>(item->leading().front())->click();
    auto* tile = qobject_cast<ProjectDetailsButton*>(item->leading().back());
    ASSERT_TRUE(tile);
    tile->click();
    EXPECT_EQ(calls, (QStringList{"run web", "browser", "back", "settings"})) << "the tile asks the workspace";
    // The page is never shown, so isVisible would be false for any child. isVisibleTo asks whether
    // the bar would appear if the page did.
    EXPECT_FALSE(toolbar->bottomBar()->isVisibleTo(&page)) << "no files bar on the chat pane";
}

TEST_F(WorkspaceToolbarTests, SeveralCandidatesGiveARunMenuInTheirOrderDisabledWhileTheTurnRuns)
{
    WorkspaceToolbar::State state = projectState();
    state.items.candidateCount = 2;
    // The labels end in an ellipsis character, and the menu must show them exactly as given.
    state.runTargets = {{root, QString("Garden") + QChar(0x2026)}, {web, QString("web") + QChar(0x2026)}};
    toolbar->update(state);
    VoskToolbarIconButton* run = trailingButton("Run");
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->menu());
    QStringList entries;
    for (QAction* entry : run->menu()->actions())
        entries.append(entry->text());
    EXPECT_EQ(entries, (QStringList{QString("Garden") + QChar(0x2026), QString("web") + QChar(0x2026)}));
    // Triggering the second entry tells a correct binding from one that runs the first candidate
    // whatever is chosen.
    run->menu()->actions().at(1)->trigger();
    EXPECT_EQ(calls, QStringList{"run web"});
    EXPECT_FALSE(run->fields().isDisabled);

    state.isProcessing = true;
    toolbar->update(state);
    // Looked up again by title, since an update with a changed state need not keep the earlier
    // button.
    EXPECT_TRUE(trailingButton("Run")->fields().isDisabled);
    EXPECT_FALSE(trailingButton("Browser")->fields().isDisabled) << "the browser stays at hand";
}

TEST_F(WorkspaceToolbarTests, WhileClosingTheWayBackSaysSoAndRefusesTaps)
{
    WorkspaceToolbar::State state = projectState();
    state.isClosingToChats = true;
    toolbar->update(state);
    auto* back = qobject_cast<VoskToolbarIconButton*>(NavigationItem::of(&page)->leading().front());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields().title, "Closing chat");
    EXPECT_EQ(back->fields().systemImage, "chevron.left");
    EXPECT_TRUE(back->fields().isLoading);
    // A tap that got through would leave "back" in the list.
    back->click();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(WorkspaceToolbarTests, TheFilesBarOffersTheWaysToAddToTheProjectFolder)
{
    WorkspaceToolbar::State state = projectState();
    state.items.isFilesPane = true;
    toolbar->update(state);
    EXPECT_TRUE(toolbar->bottomBar()->isVisibleTo(&page));
    VoskToolbarIconButton* add = nullptr;
    // The bottom bar is not among the page's navigation controls, so trailingButton can't find
    // this button.
    for (auto* button : toolbar->bottomBar()->findChildren<VoskToolbarIconButton*>()) {
        if (button->fields().title == "Add")
            add = button;
    }
    ASSERT_TRUE(add);
    EXPECT_EQ(add->fields().systemImage, "plus");
    ASSERT_TRUE(add->menu());
    // The first menu entry must stand for a file; moving the entries about breaks this line.
    add->menu()->actions().at(0)->trigger();
    EXPECT_EQ(additions, std::vector<FolderAddition>{FolderAddition::file});
}

TEST_F(WorkspaceToolbarTests, AProjectPicksItsPaneInTheBarsMiddleAndALoneChatKeepsItsTitle)
{
    WorkspaceToolbar::State state = projectState();
    state.items.isFilesPane = true;
    // The pane and the isFilesPane flag are separate inputs and are set to agree by hand.
    state.pane = WorkspacePane::files;
    toolbar->update(state);
    auto* picker = qobject_cast<WorkspacePanePicker*>(NavigationItem::of(&page)->titleView());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pane(), WorkspacePane::files);
    ASSERT_NE(picker->segmentButton(WorkspacePane::artifacts), nullptr) << "a regular width offers Artifacts";
    // The click only reports the wanted pane through selectPane. The state passed to the toolbar
    // stays on files until a caller changes it.
    picker->segmentButton(WorkspacePane::chat)->click();
    EXPECT_EQ(chosenPanes, std::vector<WorkspacePane>{WorkspacePane::chat});

    // A narrow window with the runtime over the chat shows no title at all.
    state.items.isWideLayout = false;
    state.items.isRuntimeOpen = true;
    toolbar->update(state);
    EXPECT_EQ(NavigationItem::of(&page)->titleView(), nullptr);

    WorkspaceToolbar::State lone = projectState();
    // The flag and the project pointer are cleared together, as the toolbar receives them
    // separately.
    lone.items.hasProject = false;
    lone.project = nullptr;
    lone.loneChatTitle = QStringLiteral("New Chat");
    toolbar->update(lone);
    auto* title = qobject_cast<WorkspaceLoneChatTitle*>(NavigationItem::of(&page)->titleView());
    ASSERT_NE(title, nullptr) << "a lone chat keeps its title, shrinking to fit";
    EXPECT_EQ(title->title(), QStringLiteral("New Chat"));
    // Holds the widget pointers, so the later comparison fails if new controls with the same
    // titles replace these.
    const QList<QWidget*> controls = NavigationItem::of(&page)->trailing();

    lone.loneChatTitle = QStringLiteral("Garden plans");
    toolbar->update(lone);
    EXPECT_EQ(NavigationItem::of(&page)->titleView(), title) << "the same title fades to the chat's new one";
    EXPECT_EQ(title->title(), QStringLiteral("Garden plans"));
    EXPECT_EQ(NavigationItem::of(&page)->trailing(), controls) << "and the controls stay";
}

TEST_F(WorkspaceToolbarTests, AnUnchangedStateKeepsTheControlsItMade)
{
    WorkspaceToolbar::State state = projectState();
    toolbar->update(state);
    // Compares addresses: a second update with an equal state must not rebuild anything on the
    // trailing side.
    const QList<QWidget*> before = NavigationItem::of(&page)->trailing();
    toolbar->update(state);
    EXPECT_EQ(NavigationItem::of(&page)->trailing(), before);
    // With the column hidden the toggle offers to show it, and it takes its place between the way
    // back and the project tile.
    state.items.hasThreadsColumnToggle = true;
    state.items.isThreadsColumnHidden = true;
    toolbar->update(state);
    EXPECT_EQ(titles(NavigationItem::of(&page)->leading()),
              (QStringList{"Back to chats", "Show Sidebar", "Garden Project Details"}));
}

} // namespace
} // namespace vosk::workspace_toolbar_tests
