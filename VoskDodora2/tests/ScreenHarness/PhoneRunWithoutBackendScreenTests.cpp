#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/PhoneRunDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/WhatsNew/WhatsNew.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/LocalRuns/LocalRunBar.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Settings/UserDefaults.h"

#include <QLabel>

namespace vosk::screens {
namespace {

// A build that names no backend of the maker's, used with the person's own
// OpenAI key in the phone project "Tidepool": Xcode cannot run on this
// computer, and no remote simulator can be had in this build.
class PhoneRunWithoutBackendScreenTest : public ScreenTest<PhoneRunWithoutBackendScreenTest> {
public:
    static inline const QString tidepool = QStringLiteral("Tidepool");

    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .hasBackend = false, .prepare = [](ScreenSession& session) {
                    makeIOSAppProject(session, tidepool);
                    duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI);
                    duzudevi::UserDefaults::shared()->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
                }};
    }
};

} // namespace

// The answer is known before anything opens: no simulator pane flashes up
// beside the chat and the chat keeps its width, while the Run bar says
// that Xcode is not here and what a remote run would need.
TEST_F(PhoneRunWithoutBackendScreenTest, RunAnswersOnTheBarWithoutOpeningThePaneAndSaysWhatARemoteRunNeeds)
{
    ProjectWorkspaceView* workspace = iOSAppWorkspace(app(), tidepool);
    ASSERT_TRUE(workspace) << "the chat shows no workspace with the recorded iOS app";
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isSideBySide(); })) << "the window is too narrow for a column";
    ChatScreen* chat = shownChatScreen();
    ASSERT_TRUE(chat);
    const int chatWidth = chat->width();
    PaneAndWidthWatch watch(chat);
    bool columnShown = false;
    QObject::connect(&workspace->state(), &WorkspaceState::changed, chat,
                     [&] { columnShown = columnShown || workspace->state().showSimulator(); });

    LocalRunBar* bar = runBarAfterRun(workspace);
    ASSERT_TRUE(bar) << "the Run bar does not answer the run";
    EXPECT_EQ(bar->titleLabel()->text(), "Tidepool didn't start");
    EXPECT_EQ(bar->detailLabel()->text(), "Xcode is not available on this computer. Remote runs are not available in "
                                          "this build: they need the Tarnwick backend.");
    EXPECT_FALSE(bar->detailLabel()->isCut(bar->detailLabel()->width())) << "the bar cuts what a remote run needs";
    EXPECT_FALSE(bar->runRemotelyButton()->isVisible()) << "a build without the backend offers a remote run";
    EXPECT_TRUE(bar->dismissButton()->isVisible());
    expectDrawn(bar, bar->titleLabel());
    EXPECT_EQ(watch.panesShown, 0) << "the simulator pane opened for a run that cannot start here";
    EXPECT_FALSE(columnShown) << "the workspace showed the simulator column";
    EXPECT_TRUE(watch.widths.isEmpty()) << "the chat column changed its width";
    EXPECT_EQ(chat->width(), chatWidth);

    click(bar->dismissButton());
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); })) << "Not Now leaves the bar";
}

} // namespace vosk::screens
