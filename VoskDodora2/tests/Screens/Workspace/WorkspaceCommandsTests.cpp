/*
 * Runs the workspace's commands inside a small window and follows their effects on the menu bar,
 * the toolbar and the state. The fixture prepares a project, a chat and a state; each test then
 * calls make, which builds the commands on them and shows the window. Tests change the state or an
 * application-wide object, mostly let events run, and read what is offered; in the other direction
 * they trigger a command and read the state. Running chats and browser sessions are shared by the
 * whole process, so the tests that touch them undo their running mark or session maker at the end.
 */
#include "Screens/Workspace/WorkspaceCommands.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceLifecycle.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"
#include "Screens/Workspace/WorkspaceToolbar.h"
#include "Support/ChatsAndProjects.h"
#include "Support/FakeWebPageEngine.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "ScopedUserDefaults.h"

#include <QMenu>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk::workspace_commands_tests {
namespace {

// A window whose menu bar keeps the chat offer it was given last.
class MenuBarWindow final : public QWidget, public HostWindow, public WindowMenuCommands {
public:
    const QString& sceneID() const override { return m_sceneID; }
    // The window is its own menu bar. The const_cast is needed because this const method has to
    // hand out an interface with setters.
    WindowMenuCommands* menuCommands() const override { return const_cast<MenuBarWindow*>(this); }
    void setHomeCommands(std::optional<HomeCommandActions>) override { }
    // Each new offer replaces the one before, so a reference from chatCommands should be read
    // afresh after events have run.
    void setChatCommands(std::optional<ChatCommandActions> chat) override { m_chat = std::move(chat); }
    const std::optional<ChatCommandActions>& chatCommands() const override { return m_chat; }
    void setBrowserCommands(std::optional<BrowserCommandActions> page) override { m_page = std::move(page); }
    const std::optional<BrowserCommandActions>& browserCommands() const override { return m_page; }

private:
    QString m_sceneID = QStringLiteral("scene-1");
    std::optional<ChatCommandActions> m_chat;
    std::optional<BrowserCommandActions> m_page;
};

// The workspace of a chat of the project "Garden", whose folder holds the
// repositories "." (typed as a web app) and "shop" (untyped).
class WorkspaceCommandsTests : public ::testing::Test {
protected:
    WorkspaceCommandsTests()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projects().front();
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Chat"));
        RunConfigurationStore::setRepoType(RepoType::webApp, ".", project->path());
        WorkspaceInputs inputs;
        inputs.chat = chat;
        inputs.project = project;
        WorkspaceStart start;
        // Answers no for every chat, so the state starts without a browser page; the first title
        // expected is accordingly Show Browser.
        start.chatHasBrowserPage = [](const QString&) { return false; };
        state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
        // The layout makes the window the parent of the view. The view is still deleted by hand,
        // because it must go before the state.
        view = new QWidget;
        (new QVBoxLayout(&window))->addWidget(view);
    }
    // The view is deleted before the state is reset, since the commands go with the view and hold
    // on to the state. In a test that already deleted the view the pointer is null, and deleting
    // null does nothing.
    ~WorkspaceCommandsTests() override
    {
        delete view;
        ThreadScreens::remove(state->chatID());
        state.reset();
        tests::closeChatsAndProjects(projects);
    }

    // Not called by the constructor, so that a test can first take counts or open browser pages.
    // The returned commands belong to the view and are gone once it is deleted. Web runs are not
    // started but collected in webRuns.
    WorkspaceCommands& make()
    {
        WorkspaceCommands::Hooks hooks;
        hooks.startWebRun = [this](const WebRunTarget& target) { webRuns.push_back(target); };
        auto* content = new QWidget(view);
        // The content's 400 pixels of height are what the bottom bar's position is measured
        // against.
        content->setGeometry(0, 0, 600, 400);
        commands = new WorkspaceCommands(view, content, [this] { return view; }, *state, *projects,
                                         ChatSessionStore::shared().viewModel(chat->id()), nullptr, std::move(hooks));
        window.show();
        QCoreApplication::processEvents();
        return *commands;
    }
    // Finds a toolbar button by its title. Controls of other types are passed over, and null means
    // that no button has that title.
    VoskToolbarIconButton* trailingButton(const QString& title) const
    {
        for (QWidget* control : NavigationItem::of(view)->trailing()) {
            auto* button = qobject_cast<VoskToolbarIconButton*>(control);
            if (button && button->fields().title == title)
                return button;
        }
        return nullptr;
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<WorkspaceState> state;
    MenuBarWindow window;
    QWidget* view = nullptr;
    WorkspaceCommands* commands = nullptr;
    std::vector<WebRunTarget> webRuns;
};

TEST_F(WorkspaceCommandsTests, TheChatAppearsWhileTheCommandsLiveAndTheMenuBarFollowsTheStatesChanges)
{
    SimulatorManager& manager = SimulatorSessionStore::manager(chat->id());
    // The count is compared with its earlier value and not with a fixed number, so only the change
    // made by these commands matters.
    const int screensBefore = manager.chatScreenCount();
    make();
    EXPECT_EQ(manager.chatScreenCount(), screensBefore + 1);
    ASSERT_TRUE(window.chatCommands());
    EXPECT_TRUE(window.chatCommands()->runTargets.isEmpty());
    EXPECT_EQ(window.chatCommands()->runtimeTitle, "Show Browser");

    const ScopedRepository root{".", project->path(), project->path(), "."};
    const ScopedRepository shop{"shop", project->path() + "/shop", project->path(), "shop"};
    // Two repositories are reached but one is runnable, so the menu bar goes from no run target to
    // exactly one, titled with the project's name.
    state->setReachedRepositories({root, shop});
    state->setRunnableRepositories({root});
    state->setBrowserOverlayPresented(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.chatCommands());
    ASSERT_EQ(window.chatCommands()->runTargets.size(), 1);
    EXPECT_EQ(window.chatCommands()->runTargets[0].title, project->name());
    EXPECT_EQ(window.chatCommands()->runtimeTitle, "Hide Browser");
    window.chatCommands()->toggleRuntime();
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->isBrowserOverlayPresented()) << "the least a dismissal does";

    VoskToolbarIconButton* run = trailingButton("Run");
    ASSERT_TRUE(run) << "one typed repository: a plain Run";
    run->click();
    // Compares the whole list, so a second run from the same click would fail too.
    EXPECT_EQ(webRuns, (std::vector<WebRunTarget>{{root, RepoType::webApp}}));

    window.chatCommands()->showFiles();
    EXPECT_EQ(state->pane(), WorkspacePane::files);

    // Deleting the view ends the commands and takes the chat's screen off the count again. The
    // pointer is cleared so that the destructor does not delete the view twice.
    delete view;
    view = nullptr;
    EXPECT_EQ(manager.chatScreenCount(), screensBefore);
}

TEST_F(WorkspaceCommandsTests, TheFilesBarsAddMenuAsksTheStateForTheAddition)
{
    make();
    state->setPane(WorkspacePane::files);
    QCoreApplication::processEvents();
    QWidget* bar = commands->toolbar().bottomBar();
    ASSERT_TRUE(bar->isVisibleTo(view));
    // QRect's bottom is top plus height minus one, so content that starts at 0 and is 400 high
    // ends at row 399.
    EXPECT_EQ(bar->geometry().bottom(), 399) << "at the bottom of the content";
    EXPECT_EQ(bar->x(), 0);
    QMenu* add = nullptr;
    for (auto* button : bar->findChildren<VoskToolbarIconButton*>()) {
        if (button->fields().title == "Add")
            add = button->menu();
    }
    ASSERT_TRUE(add);
    // Entries count from 0, so this is the second one, and it asks for a folder. A new entry
    // placed before it would shift the index.
    add->actions().at(1)->trigger();
    EXPECT_EQ(state->folderAddition(), FolderAddition::folder);
}

TEST_F(WorkspaceCommandsTests, TheProjectsBranchIsLockedWhileARunningChatReachesItsFolder)
{
    make();
    QCoreApplication::processEvents();
    // The idle value is checked first, so that the later true can only come from the running mark.
    EXPECT_FALSE(commands->toolbar().state().isProjectBusy);
    RunningChats::shared().setRunning(chat->id(), true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands->toolbar().state().isProjectBusy);
    // Also leaves the shared list of running chats without this chat when the test ends.
    RunningChats::shared().setRunning(chat->id(), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(commands->toolbar().state().isProjectBusy);
}

TEST_F(WorkspaceCommandsTests, WhenTheChatsPageEndsThePresentedBrowserIsDismissedAndRests)
{
    BrowserSessions& browsers = BrowserSessions::shared();
    // The maker is set before the first page is shown, so both pages below run on the fake engine.
    browsers.setSessionMaker([](WebPageViewport viewport, bool landscape) {
        return std::make_unique<WebPageSession>(std::make_unique<testing::FakeWebPageEngine>(), viewport, landscape);
    });
    ASSERT_TRUE(browsers.show(chat->id()));
    // A second page really exists, so ending it below is a true event about another chat.
    ASSERT_TRUE(browsers.show(QStringLiteral("another-chat")));
    make();
    // Sets four separate flags, since the end of the page has to clear each of them and not just
    // the overlay.
    state->setBrowserOverlayPresented(true);
    state->setBrowserPulled(true);
    state->setBrowserMoving(true);
    state->setBrowserClosing(true);
    QCoreApplication::processEvents();

    browsers.endSession(QStringLiteral("another-chat"));
    EXPECT_TRUE(state->isBrowserOverlayPresented()) << "another chat's page is not this one";

    browsers.endSession(chat->id());
    // No events run after endSession, so the dismissal has to happen within that call.
    EXPECT_FALSE(state->isBrowserOverlayPresented());
    EXPECT_FALSE(state->isBrowserPulled());
    EXPECT_FALSE(state->isBrowserMoving());
    EXPECT_FALSE(state->isBrowserClosing());
    browsers.setSessionMaker(nullptr);
}

} // namespace
} // namespace vosk::workspace_commands_tests
