#include "Screens/WorkspaceRuntime/RuntimeBrowserCommands.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Screens/HostWindow/WindowMenuCommands.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceCommands.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"
#include "Support/ChatsAndProjects.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::runtime_browser_commands_tests {
namespace {

using testsupport::waitUntil;

// A window whose menu bar keeps the page offer it was given last.
class MenuBarWindow final : public QWidget, public HostWindow, public WindowMenuCommands {
public:
    const QString& sceneID() const override { return m_sceneID; }
    WindowMenuCommands* menuCommands() const override { return const_cast<MenuBarWindow*>(this); }
    void setHomeCommands(std::optional<HomeCommandActions>) override { }
    void setChatCommands(std::optional<ChatCommandActions> chat) override { m_chat = std::move(chat); }
    const std::optional<ChatCommandActions>& chatCommands() const override { return m_chat; }
    void setBrowserCommands(std::optional<BrowserCommandActions> page) override { m_page = std::move(page); }
    const std::optional<BrowserCommandActions>& browserCommands() const override { return m_page; }

private:
    QString m_sceneID = QStringLiteral("scene-1");
    std::optional<ChatCommandActions> m_chat;
    std::optional<BrowserCommandActions> m_page;
};

// A wide workspace of a project's chat in that window, with the runtime's
// pieces and the workspace's commands, and pages on the fake engine.
class RuntimeBrowserCommandsTest : public ::testing::Test {
protected:
    RuntimeBrowserCommandsTest()
    {
        BrowserSessions::shared().setSessionMaker([](WebPageViewport viewport, bool landscape) {
            return std::make_unique<WebPageSession>(std::make_unique<testing::FakeWebPageEngine>(), viewport, landscape);
        });
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        WorkspaceRuntime::install(pieces);
        // The chat's menu offer comes from the workspace's commands.
        pieces.commands = [](ProjectWorkspaceView& shown) { WorkspaceCommands::attach(shown); };
        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        window.resize(1200, 800);
        workspace = new ProjectWorkspaceView(*projects, std::move(inputs), ChatView::Environment{}, pieces, &window);
        workspace->resize(1200, 800);
        window.show();
        QCoreApplication::processEvents();
    }
    ~RuntimeBrowserCommandsTest() override
    {
        BrowserSessions::shared().endSession(chat->id());
        delete workspace;
        BrowserSessions::shared().setSessionMaker(nullptr);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    WebPageSession* openPage()
    {
        return BrowserSessions::shared().openSession(ToolCallContext{std::nullopt, chat->id(), chat->id()});
    }
    const void* offeredPage() const { return window.browserCommands() ? window.browserCommands()->page : nullptr; }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    WorkspacePieces pieces;
    MenuBarWindow window;
    ProjectWorkspaceView* workspace = nullptr;
};

TEST_F(RuntimeBrowserCommandsTest, TheMenusReachThePresentedPageOnlyWhileNoSimulatorIsInFront)
{
    WebPageSession* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(offeredPage(), nullptr) << "a page that is not presented offers nothing";

    workspace->setBrowserPresented(true, QStringLiteral("opened"));
    EXPECT_TRUE(waitUntil([&] { return offeredPage() == page; }));

    workspace->state().setShowSimulator(true);
    EXPECT_TRUE(waitUntil([&] { return offeredPage() == nullptr; })) << "the simulator is in front";
    workspace->state().setShowSimulator(false);
    EXPECT_TRUE(waitUntil([&] { return offeredPage() == page; }));

    workspace->hide();
    EXPECT_EQ(offeredPage(), nullptr) << "a hidden workspace takes its offer back";
    workspace->show();
    EXPECT_TRUE(waitUntil([&] { return offeredPage() == page; }));

    BrowserSessions::shared().endSession(chat->id());
    EXPECT_TRUE(waitUntil([&] { return offeredPage() == nullptr; })) << "the page ended";
}

TEST_F(RuntimeBrowserCommandsTest, AnotherPagesOfferStaysWhenThisWorkspaceWithdraws)
{
    WebPageSession* page = openPage();
    workspace->setBrowserPresented(true, QStringLiteral("opened"));
    ASSERT_TRUE(waitUntil([&] { return offeredPage() == page; }));
    const int otherPage = 0;
    BrowserCommandActions other;
    other.page = &otherPage;
    window.setBrowserCommands(other);
    workspace->hide();
    EXPECT_EQ(offeredPage(), &otherPage);
}

TEST_F(RuntimeBrowserCommandsTest, TheMenusHideSimulatorClosesItsColumnAfterTheClosingAnimation)
{
    workspace->state().setSimulatorTarget(
        SimulatorSessionStore::SimulatorRunTarget{{}, {QStringLiteral("."), {}, project->path(), QStringLiteral(".")}});
    workspace->state().setShowSimulator(true);
    ASSERT_TRUE(waitUntil([&] { return window.chatCommands() && window.chatCommands()->toggleRuntime; }));
    // The offer made while the simulator shows.
    ASSERT_TRUE(waitUntil([&] { return window.chatCommands()->runtimeTitle == QStringLiteral("Hide Simulator"); }));

    window.chatCommands()->toggleRuntime();
    EXPECT_TRUE(workspace->state().isSimulatorClosing()) << "the column closes with its animation";
    EXPECT_TRUE(workspace->state().showSimulator());
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().showSimulator() && !workspace->state().isSimulatorClosing(); }));
}

} // namespace
} // namespace vosk::runtime_browser_commands_tests
