/*
 * These tests drive the app in a build with no backend and check that both sign-in and publishing
 * answer with a plain message. Each fixture's launch options set up the session: the first starts
 * with no account, the second adds a git project and a stored API key. The sign-in test clicks the
 * welcome button and reads the error line. The publish test goes from a new chat through its
 * workspace to the publish sheet, then closes the sheet, relaunches the app and looks again for a
 * sign-in card.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WelcomeDriving.h"

#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Core/Workspace/WorkspaceSheetRequests.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Accounts/VoskSignInCard.h"
#include "Screens/Publishing/PublishFailureView.h"
#include "Screens/Publishing/PublishSheet.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/Welcome/WelcomeView.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceSheets.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Settings/UserDefaults.h"

#include <QLabel>
#include <QPushButton>

namespace vosk::screens {
namespace {

// A build that names no backend of the maker's, started by a person who
// has no account yet.
class NoBackendScreenTest : public ScreenTest<NoBackendScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return {.signedIn = false, .hasBackend = false}; }
};

// The same build, used with the person's own OpenAI key in the web app
// "Orchard", a git repository.
class NoBackendWorkspaceScreenTest : public ScreenTest<NoBackendWorkspaceScreenTest> {
public:
    static inline const QString orchard = QStringLiteral("Orchard");

    static ScreenSession::Options launchOptions()
    {
        // The steps depend on their order: the folder must exist before the page is written into
        // it, and git init then makes that folder the repository the workspace has to find.
        return {.signedIn = false, .hasBackend = false, .prepare = [](ScreenSession& session) {
                    const QString folder = session.makeProjectFolder(orchard);
                    writeFile(folder + QStringLiteral("/index.html"), "<h1>Orchard</h1>");
                    git(folder, {"init", "-q", "-b", "main"});
                    duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI);
                    // Stores the running release as the one already seen, so this session does not
                    // start as one whose release is still unseen.
                    duzudevi::UserDefaults::shared()->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
                }};
    }

protected:
    // The publish sheet the workspace opens for its project, as the browser's Publish asks for it.
    static PublishSheet* openPublishSheet(ProjectWorkspaceView* workspace)
    {
        const WorkspaceState& state = workspace->state();
        // Looks at direct children only, so the result is null if the sheets object hangs deeper
        // in the widget tree.
        auto* sheets = workspace->findChild<WorkspaceSheets*>(QString(), Qt::FindDirectChildrenOnly);
        // The state is held by reference, so each poll reads its current repositories. The wait
        // comes first in the condition, and passing it is what makes front() below valid.
        if (!waitUntil([&] { return !state.reachedRepositories().empty(); }) || !sheets) {
            // ADD_FAILURE records the failure and goes on, which a helper that returns a value
            // needs, since the ASSERT macros only work in functions returning void. Callers must
            // check for null.
            ADD_FAILURE() << "the workspace reaches no repository or has no sheets";
            return nullptr;
        }
        sheets->items().setBrowserPublishRequest(BrowserPublishRequest{state.reachedRepositories().front().key});
        return waitFor<PublishSheet>();
    }

    // Whether the chat's workspace shows the card that asks for a Tarnwick sign-in.
    static bool showsSignInCard() { return find<VoskSignInCard>() != nullptr; }
};

} // namespace

TEST_F(NoBackendScreenTest, SignInWithAppleSaysTheBackendIsNotConfiguredAndOpensNoPage)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    // The button stays offered; its answer names what the build lacks.
    ASSERT_TRUE(welcome->appleSignInButton()->isEnabled());
    click(welcome->appleSignInButton());

    QLabel* failureLine = welcome->signInError();
    // Waits for visibility and text together, so a line that is shown before it is filled does not
    // end the wait early.
    EXPECT_TRUE(waitUntil([&] { return failureLine->isVisible() && !failureLine->text().isEmpty(); }));
    EXPECT_EQ(failureLine->text(), QStringLiteral("The Tarnwick backend is not configured in this build."));
    // Checked after the error has appeared, when the click has already had its answer.
    EXPECT_TRUE(app().browser().openedURLs().isEmpty()) << "a page of a backend that is not there was opened";
}

TEST_F(NoBackendWorkspaceScreenTest, PublishSaysItIsNotAvailableAndLeavesNoSignInCardNowOrAfterARestart)
{
    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    ProjectWorkspaceView* workspace = workspaceOf(screen);
    ASSERT_TRUE(workspace);
    PublishSheet* sheet = openPublishSheet(workspace);
    ASSERT_TRUE(sheet && sheet->publishButton());

    click(sheet->publishButton());
    ASSERT_TRUE(waitUntil([&] { return sheet->failureView() && sheet->failureView()->isVisible(); }));
    EXPECT_EQ(sheet->failureView()->failure().code, QStringLiteral("not_configured"));
    EXPECT_EQ(sheet->failureView()->message()->text(), QStringLiteral("Publishing is not available in this build."));
    // Passes both when the sheet has no such button and when the button exists but is hidden.
    EXPECT_FALSE(sheet->failureView()->askAgentButton() && sheet->failureView()->askAgentButton()->isVisible())
        << "the agent is offered a failure no change to the project mends";
    ASSERT_TRUE(sheet->closeButton());
    click(sheet->closeButton());
    // Searches afresh instead of asking the sheet pointer, which may dangle once the sheet has
    // closed.
    ASSERT_TRUE(waitUntil([] { return find<PublishSheet>() == nullptr; }));

    // An absent card gives nothing to wait for, so pending events are handled first to give a
    // queued card the chance to appear.
    QCoreApplication::processEvents();
    EXPECT_FALSE(showsSignInCard()) << "a card asks for a sign-in this build cannot give";
    EXPECT_FALSE(VoskAuth::isSignInRequested());

    app().relaunch();
    // Starts another chat after the relaunch instead of reusing the screen and workspace pointers
    // from the earlier run.
    ASSERT_TRUE(startNewChat(orchard));
    QCoreApplication::processEvents();
    EXPECT_FALSE(showsSignInCard()) << "the card came back after the restart";
}

} // namespace vosk::screens
