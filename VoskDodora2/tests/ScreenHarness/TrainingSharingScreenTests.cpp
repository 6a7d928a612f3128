/*
 * Walks through one account's journey: sharing is switched off, the person signs out and signs in
 * again with Apple, and the switch must still be off. The choice is checked on screen, in the
 * stored setting and in the analytics events. Signing out may close the sheet, so widgets are
 * looked up again afterwards.
 */
#include "ScreenHarness/AppSheetsDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"
#include "ScreenHarness/WelcomeDriving.h"

#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Backend/VoskAuth.h"
#include "Screens/Accounts/AccountsSheet.h"
#include "Screens/Welcome/WelcomeView.h"

#include "Settings/UserDefaults.h"

#include <QCheckBox>
#include <QPushButton>

namespace vosk::screens {
namespace {

// A signed-in launch whose person turns sharing for AI training off in the
// accounts sheet, signs out there and signs in again with Apple.
class TrainingSharingScreenTest : public ScreenTest<TrainingSharingScreenTest> {
protected:
    // Returns the sheet that is already open, or opens it from the More menu, so it works whether
    // or not the sheet outlived the sign-out. Null means that the menu entry could not be picked
    // or the sheet did not come.
    static AccountsSheet* openAccountsSheet()
    {
        if (auto* open = find<AccountsSheet>())
            return open;
        if (!pickMoreMenuEntry(QStringLiteral("Account")))
            return nullptr;
        return waitFor<AccountsSheet>();
    }
};

} // namespace

TEST_F(TrainingSharingScreenTest, AnOffSwitchStaysOffThroughASignOutAndASignIn)
{
    AccountsSheet* sheet = openAccountsSheet();
    ASSERT_TRUE(sheet);
    QCheckBox* sharing = sheet->trainingSharingSwitch();
    ASSERT_TRUE(waitUntil([&] { return sharing->isVisible(); }));
    EXPECT_EQ(sharing->text(), QStringLiteral("Share anonymized sessions for AI training"));
    ASSERT_TRUE(sharing->isChecked()) << "on unless the person turns it off";

    click(sharing);
    ASSERT_TRUE(waitUntil([&] { return !sharing->isChecked(); }));
    EXPECT_EQ(duzudevi::UserDefaults::shared()->boolean(AITrainingSharing::optedInKey), false);
    EXPECT_EQ(app().analytics().events(QStringLiteral("ai_training_sharing_switched")).size(), 1);

    click(sheet->voskSignOutButton());
    ASSERT_TRUE(waitUntil([] { return !VoskAuth::currentAccount(); }));

    // Signed out, the window may go back to the welcome screen and take the sheet with it.
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    // Searches for the sheet on each call, because a pointer kept from before the sign-out may no
    // longer be valid.
    const auto sheetOffersApple = [] {
        auto* open = find<AccountsSheet>();
        return open && open->appleSignInButton()->isVisible();
    };
    ASSERT_TRUE(waitUntil([&] { return sheetOffersApple() || (home->welcome() && home->welcome()->isVisible()); }));
    // The wait accepts either place, so this asks again which one offers the button.
    if (sheetOffersApple()) {
        click(find<AccountsSheet>()->appleSignInButton());
    } else {
        WelcomeView* welcome = revealedWelcome(home);
        ASSERT_TRUE(welcome);
        click(welcome->appleSignInButton());
    }
    ASSERT_TRUE(answerApplePage(app(), 1));
    // The sign-in has to be complete before the sheet is read, since a later step of it could
    // still change the switch.
    ASSERT_TRUE(waitUntil([] { return VoskAuth::currentAccount().has_value(); }));

    sheet = openAccountsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->trainingSharingSwitch()->isChecked()) << "the person's choice outlived the sign-in";
    EXPECT_EQ(duzudevi::UserDefaults::shared()->boolean(AITrainingSharing::optedInKey), false);
    // An empty list shows that signing in did not report opting the person back in.
    EXPECT_TRUE(app().analytics().events(QStringLiteral("ai_training_sharing_auto_opted_in")).isEmpty());
}

} // namespace vosk::screens
