#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WelcomeDriving.h"

#include "Screens/Welcome/WelcomeView.h"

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
    EXPECT_TRUE(waitUntil([&] { return failureLine->isVisible() && !failureLine->text().isEmpty(); }));
    EXPECT_EQ(failureLine->text(), QStringLiteral("The Tarnwick backend is not configured in this build."));
    EXPECT_TRUE(app().browser().openedURLs().isEmpty()) << "a page of a backend that is not there was opened";
}

} // namespace vosk::screens
