/*
 * Drives a signed-out launch from the welcome screen through saving an API key to the What's New
 * sheet, then restarts the application to check the sheet stays away. The steps form one chain:
 * each waits for the widget or state the next one uses. What carries over the restart is the
 * release held in the stored settings, empty until Continue has been clicked.
 */
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WelcomeDriving.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Core/Backend/VoskAuth.h"
#include "Views/Controls/EntranceSlot.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Screens/WhatsNew/WhatsNewSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vosk::screens {
namespace {

// A fresh installation of this release, whose person starts with their own
// OpenAI key on the welcome screen rather than a Tarnwick account.
class WhatsNewAtKeyStartScreenTest : public ScreenTest<WhatsNewAtKeyStartScreenTest> {
public:
    static inline const QString ownKey = QStringLiteral("sk-own-account-0123456789abcdefghij");

    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Orchard")); }};
    }

protected:
    static QString storedRelease() { return app().storedSettings().value(WhatsNew::seenReleaseKey).toString(); }

    // The sheet once its title, rows and Continue have all come in; none while it is not shown.
    static WhatsNewSheet* enteredWhatsNew()
    {
        WhatsNewSheet* sheet = nullptr;
        // The sheet is looked up again on every pass, so no pointer from an earlier pass is used,
        // and the null check keeps the slots from being read while none is shown.
        const bool entered = waitUntil([&] {
            sheet = find<WhatsNewSheet>();
            return sheet && std::all_of(sheet->entering().begin(), sheet->entering().end(), [](EntranceSlot* slot) {
                return slot->contentOpacity() == 1 && slot->contentOffset() == 0;
            });
        });
        // A sheet still animating when the wait runs out counts as none.
        return entered ? sheet : nullptr;
    }
};

} // namespace

TEST_F(WhatsNewAtKeyStartScreenTest, AStartWithTheirOwnKeyShowsThisReleasesWhatsNewOnce)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    click(welcome->ownAccountButton());
    auto* accounts = waitFor<AccountsSheet>();
    ASSERT_TRUE(accounts);
    click(accounts->apiKeyModeButton());
    ASSERT_TRUE(waitUntil([&] { return accounts->keyField()->isVisible(); }));
    type(accounts->keyField(), ownKey);
    // Qt ignores clicks on a disabled button, so the click must wait until the typed key has
    // enabled it.
    ASSERT_TRUE(waitUntil([&] { return accounts->saveKeyButton()->isEnabled(); }));
    click(accounts->saveKeyButton());
    ASSERT_TRUE(leftForTheSidebar(home));
    ASSERT_FALSE(VoskAuth::currentAccount().has_value()) << "no Tarnwick account was signed in";

    WhatsNewSheet* sheet = enteredWhatsNew();
    ASSERT_TRUE(sheet) << "the home screen did not show this release's What's New";
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("What's New in ") + WhatsNew::release());
    // This has to be read before Continue is clicked, since the release is expected in the
    // settings afterwards.
    EXPECT_TRUE(storedRelease().isEmpty()) << "seen before the person saw it";
    ASSERT_TRUE(activate(sheet));
    click(sheet->continueButton());
    ASSERT_TRUE(waitUntil([] { return !find<WhatsNewSheet>(); })) << "Continue leaves the sheet open";
    EXPECT_TRUE(waitUntil([] { return storedRelease() == WhatsNew::release(); })) << storedRelease().toStdString();

    // Once: the next start of the same release shows no sheet.
    app().relaunch();
    ASSERT_TRUE(app().failure().isEmpty()) << app().failure().toStdString();
    ASSERT_TRUE(waitFor<ProjectRowsNavigationView>());
    // Without this wait, the two checks below could pass merely because the decision had not been
    // made yet.
    ASSERT_TRUE(waitUntil([] { return WhatsNew::flags().isDecided; })) << "the home screen never decided";
    EXPECT_FALSE(WhatsNew::flags().isPending);
    EXPECT_EQ(find<WhatsNewSheet>(), nullptr);
}

} // namespace vosk::screens
