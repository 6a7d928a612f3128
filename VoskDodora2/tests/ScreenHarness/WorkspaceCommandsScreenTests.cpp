/*
 * Drives a project workspace in a real window through commands a person gives it: Add in the Files
 * bar, the Run button and a resume link. The prepare step puts the project, its repositories and a
 * paused turn on disk; each test then opens the chat row it needs and gets the workspace from
 * shownWorkspace. Views follow the state through the event loop, so most checks poll with
 * waitUntil instead of reading once.
 */
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceRunTargets.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Conversation/ResumableChatRequest.h"
#include "Storage/ChatStateStore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace vosk::screens {
namespace {

// A wide window over the project "Quarry": a folder of two git
// repositories, "site" and "tools", and two chats of it on disk, one of them
// holding a turn the person paused.
class WorkspaceCommandsScreenTest : public ScreenTest<WorkspaceCommandsScreenTest> {
public:
    static inline const QString quarryID = QStringLiteral("5EED0000-0000-4000-8000-0000000000D7");
    static inline const QString plansID = QStringLiteral("quarry-plans");
    static inline const QString pausedID = QStringLiteral("quarry-paused");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Quarry"), quarryID,
                {{plansID, QStringLiteral("Cutting plans"), 300}, {pausedID, QStringLiteral("Paused survey"), 200}});
            // quarryFolder() asks for the folder by the same name later on, so the tests' paths
            // and these repositories have to meet in one place.
            const QString folder = QDir(session.makeProjectFolder(QStringLiteral("Quarry"))).absolutePath();
            // Git is set up in each subfolder and not in the project folder itself, so the
            // workspace has two repositories to find below its root.
            for (const QString& repository : {QStringLiteral("site"), QStringLiteral("tools")}) {
                const QString path = folder + QStringLiteral("/") + repository;
                // The folder has to exist before the README is written into it and before git runs
                // there.
                QDir(folder).mkpath(repository);
                writeFile(path + QStringLiteral("/README.md"), "quarry\n");
                // Naming the branch keeps it from depending on the git configuration of the
                // machine.
                git(path, {"init", "-q", "-b", "main"});
                git(path, {"add", "."});
                // Git refuses a commit with nothing staged, hence the README and the add before
                // it.
                git(path, {"commit", "-q", "-m", "Open the quarry"});
            }

            duzudevi::ChatStateStore store(session.chatsFolder());
            const duzudevi::Date now = duzudevi::Date::now();
            const std::vector<duzudevi::ConversationEntry> history{
                duzudevi::ConversationEntry::userPrompt(QStringLiteral("Survey the north face"), now)};
            // The request is begun from a single prompt and paused at once, so what is saved is a
            // turn stopped by hand, with no reply under way. The resume link test reads it back
            // under pausedID.
            store.saveResumableChatRequest(duzudevi::ResumableChatRequest::beginning(history, QStringLiteral("Survey the north face"))
                                               .paused(duzudevi::ResumableChatPauseReason::manuallyPaused,
                                                       QStringLiteral("Paused."), now),
                pausedID);
            // A save may still be queued in the store; waiting here gets it written before the
            // prepare step ends.
            store.waitForPendingWrites();
        }};
    }

protected:
    static ProjectWorkspaceView* shownWorkspace(const QString& chatID)
    {
        // The whole chain from the sidebar down is looked up again on each pass, as any link of it
        // may still be null or be replaced while the wait runs.
        ProjectWorkspaceView* workspace = nullptr;
        const bool shown = waitUntil([&] {
            auto* sidebar = find<ProjectRowsNavigationView>();
            ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
            workspace = view && view->isVisible() ? view->workspace() : nullptr;
            return workspace && workspace->state().chatID() == chatID;
        });
        // The failure is added by hand because gtest's ASSERT macros only work in functions
        // returning void. The caller gets null and has to assert on it before going on.
        if (!shown)
            ADD_FAILURE() << "no workspace of " << chatID.toStdString() << " shows";
        return shown ? workspace : nullptr;
    }

    // The shown button of the title on the workspace's navigation bar.
    static VoskToolbarIconButton* barButton(ProjectWorkspaceView* workspace, const QString& title)
    {
        // Null also stands for a workspace without a stack or a bar, and a hidden button counts as
        // none, so callers can poll this until the button shows.
        QWidget* bar = workspace->navigationStack() ? workspace->navigationStack()->bar() : nullptr;
        if (!bar)
            return nullptr;
        for (auto* button : bar->findChildren<VoskToolbarIconButton*>()) {
            if (button->isVisible() && button->fields().title == title)
                return button;
        }
        return nullptr;
    }

    // The shown Add of the workspace's own Files bar.
    static VoskToolbarIconButton* filesBarAdd(ProjectWorkspaceView* workspace)
    {
        // Only a direct child is taken, so a bar of the same object name deeper in the tree is not
        // mistaken for the workspace's own.
        auto* bar = workspace->findChild<QWidget*>(QStringLiteral("workspaceFilesBottomBar"), Qt::FindDirectChildrenOnly);
        if (!bar || !bar->isVisible())
            return nullptr;
        for (auto* button : bar->findChildren<VoskToolbarIconButton*>()) {
            if (button->isVisible() && button->fields().title == QStringLiteral("Add"))
                return button;
        }
        return nullptr;
    }

    static QString quarryFolder() { return QDir(app().makeProjectFolder(QStringLiteral("Quarry"))).absolutePath(); }
};

} // namespace

TEST_F(WorkspaceCommandsScreenTest, AddInTheFilesBarMakesAFileInTheProjectFolder)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(openChatRow(plansID));
    ProjectWorkspaceView* workspace = shownWorkspace(plansID);
    ASSERT_TRUE(workspace);

    // The menu bar's Files, as the person chooses it.
    ASSERT_TRUE(chooseMenuCommand(window, QStringLiteral("View"), QStringLiteral("Files")));
    ASSERT_TRUE(waitUntil([&] { return workspace->state().pane() == WorkspacePane::files; }));
    VoskToolbarIconButton* add = nullptr;
    // The assignment inside the condition keeps the very button that ended the wait for the checks
    // and the click below.
    ASSERT_TRUE(waitUntil([&] { return (add = filesBarAdd(workspace)) != nullptr; })) << "the Files pane has no Add";
    EXPECT_EQ(add->fields().systemImage, "plus");
    EXPECT_EQ(add->window(), window);
    const QRect content = workspace->mainContent()->geometry();
    EXPECT_EQ(add->parentWidget()->geometry().bottom(), content.bottom()) << "the bar stands at the pane's foot";

    // The menu runs its own loop: pick from it once it shows.
    bool picked = false;
    // The callback is queued before the click because the click does not come back while the
    // menu's loop runs, so a pick written after it would come too late.
    QTimer::singleShot(0, [&] {
        QMenu* menu = add->menu();
        waitUntil([&] { return menu->isVisible(); });
        picked = pickFromOpenMenu(menu, QStringLiteral("Create File…"));
    });
    click(add);
    ASSERT_TRUE(waitUntil([&] { return picked; }));

    FolderItemNamePrompt* prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Prompts that exist but are hidden are passed over, so only one now on screen ends the
        // wait.
        for (FolderItemNamePrompt* shown : findAll<FolderItemNamePrompt>()) {
            if (shown->isVisible())
                prompt = shown;
        }
        return prompt != nullptr;
    })) << "no name is asked for";
    auto* name = prompt->findChild<QLineEdit*>(QStringLiteral("name"));
    ASSERT_TRUE(name);
    type(name, QStringLiteral("blasting.md"));
    press(name, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([] { return QFile::exists(quarryFolder() + QStringLiteral("/blasting.md")); }))
        << "the file is not in the project folder";
    // The state has to let go of the addition as well; a closed prompt alone would not show that
    // the request is over.
    EXPECT_TRUE(waitUntil([&] { return !workspace->state().folderAddition(); }));

    workspace->state().setPane(WorkspacePane::chat);
    EXPECT_TRUE(waitUntil([&] { return filesBarAdd(workspace) == nullptr; })) << "the Files bar stays on the chat";
}

TEST_F(WorkspaceCommandsScreenTest, TheRunOfAProjectWithTwoRepositoriesOneOfThemTypedIsAPlainRun)
{
    ASSERT_TRUE(openChatRow(plansID));
    ProjectWorkspaceView* workspace = shownWorkspace(plansID);
    ASSERT_TRUE(workspace);
    // The type is set with the workspace already on screen, so the test also covers its taking up
    // the change without being opened again.
    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("site"), quarryFolder());

    // The workspace's refresh finds both repositories, the typed one runnable.
    ASSERT_TRUE(waitUntil([&] {
        // Two reached but one runnable: the untyped "tools" is found and still offers nothing to
        // run. With a single candidate there is nothing to choose, so Run needs no menu.
        return workspace->state().reachedRepositories().size() == 2 && workspace->state().runnableRepositories().size() == 1;
    })) << "the refresh did not find the typed repository";

    // The bar follows the refreshed lists a moment later.
    VoskToolbarIconButton* run = nullptr;
    // A Run button that still has a menu does not end the wait, as it may date from before the
    // refresh.
    ASSERT_TRUE(waitUntil([&] {
        run = barButton(workspace, QStringLiteral("Run"));
        return run && !run->menu();
    })) << "one typed repository: a plain Run button, not a menu";
    EXPECT_EQ(run->fields().systemImage, "play.fill");
    EXPECT_FALSE(run->fields().isDisabled);
    EXPECT_TRUE(barButton(workspace, QStringLiteral("Browser")));
    // A widget can count as visible and still lie outside its window, so the button's corner is
    // mapped to window coordinates and its area compared with the window's own.
    const QRect runArea(run->mapTo(run->window(), QPoint()), run->size());
    EXPECT_TRUE(run->window()->rect().contains(runArea)) << "the Run button is off the window";
}

TEST_F(WorkspaceCommandsScreenTest, AResumeLinkForTheShownChatIsTakenAndRestartsNoTurn)
{
    ASSERT_TRUE(openChatRow(pausedID));
    ProjectWorkspaceView* workspace = shownWorkspace(pausedID);
    ASSERT_TRUE(workspace);
    ChatViewModel& chat = *workspace->chatViewModel();
    ASSERT_TRUE(waitUntil([&] {
        const auto& request = chat.chat()->resumableChatRequest();
        return request && request->isPaused();
    })) << "the chat holds no paused turn";
    // Without this the later check for no processing would prove nothing about the link.
    ASSERT_FALSE(chat.isProcessing());

    // The link names the project and not a chat, so the paused chat has to be the one on screen
    // for it to apply to.
    ASSERT_TRUE(deliverLink(QUrl(QStringLiteral("tarnwick://project/") + quarryID + QStringLiteral("?action=resume"))));
    ASSERT_TRUE(waitUntil([] {
        const std::optional<ProjectDeepLink> link = DeepLinkRouter::shared().pendingProjectLink();
        return !link;
    })) << "the link was left pending";
    // One more pass of the event loop gives work queued by the link a chance to run, so that a
    // restart would show in the checks below.
    QCoreApplication::processEvents();

    // Comparing pointers shows that the same workspace stayed, not a new one built for the same
    // chat.
    EXPECT_EQ(shownWorkspace(pausedID), workspace) << "the link's chat stays on screen";
    EXPECT_FALSE(chat.isProcessing()) << "an outside link restarted the paused turn";
    const auto& request = chat.chat()->resumableChatRequest();
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->isPaused()) << "the paused turn is kept for the person to resume";
}

} // namespace vosk::screens
