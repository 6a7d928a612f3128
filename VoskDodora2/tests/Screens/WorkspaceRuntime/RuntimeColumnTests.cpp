#include "Screens/WorkspaceRuntime/RuntimeColumn.h"

#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/WorkspaceRuntime/SimulatorCover.h"
#include "Screens/WorkspaceRuntime/WorkspaceRuntime.h"
#include "Support/ChatsAndProjects.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Core/Simulators/SimulatorSessionControls.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::runtime_column_tests {
namespace {

using testsupport::waitUntil;

QWidget* namedContent(const QString& name, QWidget* parent)
{
    auto* content = new QWidget(parent);
    content->setObjectName(name);
    return content;
}

// A simulator that only counts its Home presses.
class HomeCounter final : public SimulatorSessionControls {
public:
    void press(const QString& button) override { homes += button == u"home"; }
    void shake() override { }
    QCoro::Task<std::optional<QString>> rotate() override { co_return std::nullopt; }
    bool isDark() const override { return true; }
    QCoro::Task<> setDark(bool) override { co_return; }

    int homes = 0;
};

// The titles of the bar's icon buttons, in order, leading then trailing.
QStringList titlesOf(const QList<QWidget*>& controls)
{
    QStringList titles;
    for (QWidget* control : controls)
        if (auto* button = qobject_cast<VoskToolbarIconButton*>(control))
            titles.append(button->fields().title);
    return titles;
}

VoskToolbarIconButton* buttonTitled(const QList<QWidget*>& controls, const QString& title)
{
    for (QWidget* control : controls)
        if (auto* button = qobject_cast<VoskToolbarIconButton*>(control); button && button->fields().title == title)
            return button;
    return nullptr;
}

// A project's chat in a workspace wide enough for a side column, with the
// runtime's pieces and contents that say which runtime they are.
class RuntimeColumnTest : public ::testing::Test {
protected:
    RuntimeColumnTest()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        project = projects->projectNamed(QStringLiteral("Garden"));
        chat = duzudevi::ChatStore::shared().createThread(project->id(), QStringLiteral("Roses"));
        WorkspaceRuntime::install(pieces);
        pieces.runtimeContents.browser = [](ProjectWorkspaceView&, QWidget* parent) {
            return namedContent(QStringLiteral("page"), parent);
        };
        pieces.runtimeContents.simulator = [](ProjectWorkspaceView&, QWidget* parent) {
            return namedContent(QStringLiteral("simulator"), parent);
        };
        pieces.runtime.simulatorSession = [this](const QString&) -> SimulatorSessionControls* { return attached; };
        WorkspaceInputs inputs;
        inputs.project = project;
        inputs.chat = chat;
        workspace = std::make_unique<ProjectWorkspaceView>(*projects, std::move(inputs), ChatView::Environment{}, pieces);
        workspace->resize(1200, 800);
        workspace->show();
        QCoreApplication::processEvents();
    }
    ~RuntimeColumnTest() override
    {
        workspace.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ThreadScreens::remove(chat->id());
        tests::closeChatsAndProjects(projects);
    }

    RuntimeColumn* shownColumn()
    {
        waitUntil([&] { return qobject_cast<RuntimeColumn*>(workspace->sideColumnContent()) != nullptr; });
        return qobject_cast<RuntimeColumn*>(workspace->sideColumnContent());
    }
    void showSimulator()
    {
        WorkspaceState& state = workspace->state();
        state.setSimulatorTarget(SimulatorSessionStore::SimulatorRunTarget{{}, {QStringLiteral("."), {}, project->path(), QStringLiteral(".")}});
        state.setShowSimulator(true);
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::shared_ptr<duzudevi::ChatModel> chat;
    HomeCounter simulatorSession;
    SimulatorSessionControls* attached = nullptr;
    WorkspacePieces pieces;
    std::unique_ptr<ProjectWorkspaceView> workspace;
};

TEST_F(RuntimeColumnTest, TheSimulatorFillsTheColumnUnderItsBarWhichFullScreenHides)
{
    ASSERT_TRUE(workspace->state().isSideBySide());
    showSimulator();
    RuntimeColumn* column = shownColumn();
    ASSERT_NE(column, nullptr);
    ASSERT_NE(column->content(), nullptr);
    EXPECT_EQ(column->content()->objectName(), QStringLiteral("simulator"));
    EXPECT_TRUE(column->stack()->bar()->isVisible());

    workspace->state().setSimulatorFullScreenPresented(true);
    EXPECT_TRUE(waitUntil([&] { return !column->stack()->bar()->isVisible(); }));
    EXPECT_EQ(column->geometry(), workspace->rect()) << "a full-screen runtime covers the screen";

    workspace->exitFullScreen();
    EXPECT_TRUE(waitUntil([&] { return column->stack()->bar()->isVisible(); }));
}

TEST_F(RuntimeColumnTest, HidingTheSimulatorPutsThePageInItsPlace)
{
    RuntimeColumn column(*workspace);
    ASSERT_NE(column.content(), nullptr);
    EXPECT_EQ(column.content()->objectName(), QStringLiteral("page"));

    showSimulator();
    EXPECT_TRUE(waitUntil([&] { return column.content() && column.content()->objectName() == QStringLiteral("simulator"); }));

    workspace->hideSimulator();
    EXPECT_TRUE(waitUntil([&] { return column.content() && column.content()->objectName() == QStringLiteral("page"); }));
    EXPECT_FALSE(workspace->state().showSimulator());
}

TEST_F(RuntimeColumnTest, NotSideBySideTheSimulatorCoversTheChatColumnDownToItsComposer)
{
    auto* cover = workspace->chatColumn()->findChild<SimulatorCover*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(cover, nullptr);
    workspace->resize(600, 800);
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().isSideBySide(); }));
    EXPECT_FALSE(cover->isVisible());

    showSimulator();
    EXPECT_TRUE(waitUntil([&] { return cover->isVisible(); }));
    QWidget* chatColumn = workspace->chatColumn();
    QWidget* composer = workspace->chatScreen()->inputBar();
    ASSERT_TRUE(composer->isVisible());
    const int composerTop = composer->mapTo(chatColumn, QPoint(0, 0)).y();
    EXPECT_GT(composerTop, 0);
    EXPECT_EQ(cover->geometry(), QRect(0, 0, chatColumn->width(), composerTop));
    // A press on the composer reaches it, not the cover.
    QWidget* pressed = chatColumn->childAt(composer->mapTo(chatColumn, composer->rect().center()));
    EXPECT_TRUE(pressed == composer || composer->isAncestorOf(pressed));
    ASSERT_NE(cover->content(), nullptr);
    EXPECT_EQ(cover->content()->objectName(), QStringLiteral("simulator"));
    EXPECT_EQ(workspace->sideColumnContent(), nullptr) << "no side column beside a narrow chat";

    workspace->resize(1200, 800);
    EXPECT_TRUE(waitUntil([&] { return shownColumn() != nullptr; }));
    EXPECT_FALSE(cover->isVisible()) << "side by side the column shows the simulator";
    EXPECT_EQ(cover->content(), nullptr);
}

TEST_F(RuntimeColumnTest, TheColumnsBarCarriesTheSimulatorsControlsWhichActOnlyWithASession)
{
    showSimulator();
    RuntimeColumn* column = shownColumn();
    ASSERT_NE(column, nullptr);
    NavigationItem* bar = NavigationItem::of(column->page());
    EXPECT_EQ(titlesOf(bar->leading()), QStringList{QStringLiteral("Close simulator")});
    EXPECT_EQ(titlesOf(bar->trailing()),
              (QStringList{"Home", "Rotate", "Dark mode", "More", "Enter full screen"}));
    VoskToolbarIconButton* home = buttonTitled(bar->trailing(), QStringLiteral("Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->fields().isDisabled) << "no session is attached";

    attached = &simulatorSession;
    workspace->state().setSimulatorAnnotationMode(true);
    EXPECT_TRUE(waitUntil([&] { return bar->leading().isEmpty() && bar->trailing().isEmpty(); }));
    workspace->state().setSimulatorAnnotationMode(false);
    EXPECT_TRUE(waitUntil([&] { return !bar->trailing().isEmpty(); }));
    EXPECT_EQ(titlesOf(bar->trailing()), (QStringList{"Home", "Rotate", "Light mode", "More", "Enter full screen"}));
    home = buttonTitled(bar->trailing(), QStringLiteral("Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->fields().isDisabled);
    home->click();
    EXPECT_EQ(simulatorSession.homes, 1);

    buttonTitled(bar->leading(), QStringLiteral("Close simulator"))->click();
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().showSimulator(); })) << "closed after its animation";
}

TEST_F(RuntimeColumnTest, OverANarrowChatTheWorkspacesBarCarriesTheWayBack)
{
    workspace->resize(600, 800);
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().isSideBySide(); }));
    showSimulator();
    ASSERT_TRUE(workspace->pieces().runtime.toolbarControls);
    const QList<QWidget*> controls = workspace->pieces().runtime.toolbarControls(*workspace);
    EXPECT_EQ(titlesOf(controls), (QStringList{"Back from simulator", "Home", "Rotate", "Dark mode", "More", "Enter full screen"}));
    qDeleteAll(controls);
}

} // namespace
} // namespace vosk::runtime_column_tests
