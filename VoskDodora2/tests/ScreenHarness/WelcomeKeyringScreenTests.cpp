#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WelcomeDriving.h"

#include "Core/Application/AppNotifications.h"
#include "Screens/Accounts/AccountsSheet.h"
#include "Screens/Welcome/WelcomeView.h"
#include "Views/Symbols/StandardColor.h"

#include "Screens/Accounts/ChatGPTAccountState.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "EndsWithNobodySignedInToChatGPT.h"
#include "InMemoryKeychainBackend.h"
#include "QStringPrinting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

// The welcome screen of a person whose saved OpenAI key the keyring keeps
// locked, as a keyring that starts locked at every login does. The person
// dismisses the keyring's prompt until told otherwise.
namespace vosk::screens {
namespace {

using Operation = testsupport::InMemoryKeychainBackend::Operation;

// What the locked-keyring screens check of a row in Accounts.
template <typename Test>
class LockedKeyringScreenTest : public ScreenTest<Test> {
protected:
    static int unlockPrompts() { return ScreenTest<Test>::app().keychain().callCount(Operation::unlock); }

    // Presses the row's Unlock, which the keyring declines: the row keeps its
    // locked line and a working Unlock, and says the keyring is still locked.
    static void expectDeclinedUnlock(QPushButton* unlock, QLabel* status, QLabel* message, const QString& lockedLine,
                                     const QString& stillLocked)
    {
        EXPECT_EQ(status->text(), lockedLine);
        ASSERT_TRUE(unlock->isVisible());
        click(unlock);
        ASSERT_TRUE(waitUntil([&] { return message->text() == stillLocked; }));
        EXPECT_EQ(status->text(), lockedLine);
        EXPECT_TRUE(unlock->isVisible() && unlock->isEnabled());
        EXPECT_EQ(unlockPrompts(), 1);
    }
};

class WelcomeKeyringScreenTest : public LockedKeyringScreenTest<WelcomeKeyringScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    duzudevi::AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
                    ASSERT_TRUE(duzudevi::AIProviderSettings::saveAPIKey(ScreenSession::apiKey, duzudevi::AIProvider::openAI));
                    session.keychain().lock();
                    session.keychain().setUnlockAccepted(false);
                }};
    }

protected:
    // Whether the whole of the widget lies inside its window, none of it cut off.
    static bool liesWithinItsWindow(const QWidget* widget)
    {
        const QRect placed(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        return widget->window()->rect().contains(placed);
    }

};

// The same welcome screen, in a launch of its own, where the person turns to
// a ChatGPT sign-in instead.
class WelcomeLockedChatGPTSignInScreenTest : public LockedKeyringScreenTest<WelcomeLockedChatGPTSignInScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return WelcomeKeyringScreenTest::launchOptions(); }

protected:
    testsupport::EndsWithNobodySignedInToChatGPT m_nobodySignedInAfterwards;
};

// The same welcome screen, each in a launch of its own, where something
// other than the screen's Unlock opens the keyring: a ChatGPT sign-in's
// prompt, or a keyring manager.
class WelcomeOpenedBySignInScreenTest : public LockedKeyringScreenTest<WelcomeOpenedBySignInScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return WelcomeKeyringScreenTest::launchOptions(); }

protected:
    testsupport::EndsWithNobodySignedInToChatGPT m_nobodySignedInAfterwards;
};

class WelcomeOpenedElsewhereScreenTest : public LockedKeyringScreenTest<WelcomeOpenedElsewhereScreenTest> {
public:
    static ScreenSession::Options launchOptions() { return WelcomeKeyringScreenTest::launchOptions(); }
};

// The welcome screen of a person who signed in with ChatGPT, with no key,
// whose saved sign-in the keyring keeps locked.
class WelcomeLockedChatGPTScreenTest : public LockedKeyringScreenTest<WelcomeLockedChatGPTScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.signedIn = false, .prepare = [](ScreenSession& session) {
                    duzudevi::AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::chatGPT);
                    duzudevi::ChatGPTAuth::StoredTokens tokens;
                    tokens.accessToken = QStringLiteral("access-1");
                    tokens.refreshToken = QStringLiteral("refresh-1");
                    tokens.account = {QStringLiteral("a-1"), QStringLiteral("bo@example.com"), QStringLiteral("plus")};
                    tokens.lastRefresh = duzudevi::Date::now();
                    tokens.expiresAt = duzudevi::Date::now().addingSeconds(3600);
                    session.keychain().putItem(duzudevi::ChatGPTAuth::tokensKeychainService,
                                               duzudevi::ChatGPTAuth::tokensKeychainAccount,
                                               duzudevi::JsonText::compact(tokens.toJson()));
                    session.keychain().lock();
                    session.keychain().setUnlockAccepted(false);
                    // The account state every window shares reads the locked keyring afresh.
                    duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
                    ChatGPTAccountState::shared().reload();
                }};
    }

protected:
    // The account state every window shares forgets the sign-in at the end.
    testsupport::EndsWithNobodySignedInToChatGPT m_nobodySignedInAfterwards;
};

} // namespace

TEST_F(WelcomeLockedChatGPTScreenTest, ASavedChatGPTSignInTheKeyringKeepsLockedIsNamedAndUnlockLetsTheWindowPast)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);

    QLabel* notice = welcome->keyringNotice();
    QPushButton* unlock = welcome->keyringUnlockButton();
    ASSERT_TRUE(notice->isVisible()) << "the welcome screen gives no hint of the sign-in it could not read";
    EXPECT_EQ(notice->text(), QStringLiteral("Your saved sign-in couldn't be read: the keyring is locked. "
                                             "Unlock the keyring to go on."));
    ASSERT_TRUE(unlock->isVisible());
    EXPECT_EQ(unlockPrompts(), 0) << "the keyring was asked to prompt before anyone pressed Unlock";

    // Accounts names the sign-in saved, not signed out or expired, with an Unlock of its own.
    click(welcome->ownAccountButton());
    ASSERT_TRUE(waitUntil([&] { return welcome->accountsSheet() && welcome->accountsSheet()->isVisible(); }));
    AccountsSheet* sheet = welcome->accountsSheet();
    EXPECT_FALSE(sheet->chatGPTSignInButton()->isVisible()) << "a sign-in would replace the saved one";
    expectDeclinedUnlock(sheet->chatGPTUnlockButton(), sheet->chatGPTStatus(), sheet->chatGPTError(),
                         QStringLiteral("Sign-in saved, but the keyring is locked"),
                         QStringLiteral("The keyring is still locked, so the sign-in can't be read."));
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return !welcome->accountsSheet(); }));

    app().keychain().setUnlockAccepted(true);
    click(unlock);
    ASSERT_TRUE(leftForTheSidebar(home)) << "the sign-in reads now, and the window stays on the welcome screen";
    EXPECT_EQ(unlockPrompts(), 2) << "one prompt for each press";
    EXPECT_EQ(ChatGPTAccountState::shared().account()->email, QStringLiteral("bo@example.com"));
    EXPECT_EQ(app().keychain().callCount(Operation::remove), 0);
}

TEST_F(WelcomeKeyringScreenTest, ASavedKeyTheKeyringKeepsLockedIsNamedAndUnlockLetsTheWindowPastOnceItReads)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);

    QLabel* notice = welcome->keyringNotice();
    QPushButton* unlock = welcome->keyringUnlockButton();
    ASSERT_TRUE(notice->isVisible()) << "the welcome screen gives no hint of the key it could not read";
    EXPECT_EQ(notice->text(), QStringLiteral("Your saved OpenAI key couldn't be read: the keyring is locked or refused it. "
                                             "Unlock the keyring to go on."));
    ASSERT_TRUE(unlock->isVisible());
    EXPECT_EQ(unlock->text(), QStringLiteral("Unlock"));
    EXPECT_TRUE(liesWithinItsWindow(notice) && liesWithinItsWindow(unlock));
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width())) << "the notice's lines are cut";
    EXPECT_EQ(unlockPrompts(), 0) << "the keyring was asked to prompt before anyone pressed Unlock";

    // Accounts names the key saved, not missing, with an Unlock of its own.
    click(welcome->ownAccountButton());
    ASSERT_TRUE(waitUntil([&] { return welcome->accountsSheet() && welcome->accountsSheet()->isVisible(); }));
    AccountsSheet* sheet = welcome->accountsSheet();
    EXPECT_EQ(sheet->unlockKeyButton()->text(), QStringLiteral("Unlock"));
    expectDeclinedUnlock(sheet->unlockKeyButton(), sheet->storedKey(), sheet->keyMessage(),
                         QStringLiteral("Key saved, but the keyring is locked"),
                         QStringLiteral("The keyring is still locked, so the key can't be read."));
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return !welcome->accountsSheet(); }));

    // Dismissed again: the screen stays and says so still.
    click(unlock);
    ASSERT_TRUE(waitUntil([&] { return unlockPrompts() == 2 && unlock->isEnabled(); }));
    EXPECT_TRUE(home->welcome() && notice->isVisible());

    app().keychain().setUnlockAccepted(true);
    click(unlock);
    ASSERT_TRUE(leftForTheSidebar(home)) << "the key reads now, and the window stays on the welcome screen";
    EXPECT_EQ(unlockPrompts(), 3) << "one prompt for each press";
    EXPECT_TRUE(duzudevi::AIProviderSettings::hasAPIKey(duzudevi::AIProvider::openAI));
}

// A ChatGPT sign-in from the welcome screen's Accounts while the keyring is
// locked asks the keyring first, once; dismissed, no page opens, nothing is
// written, and Accounts says the unlock was cancelled.
TEST_F(WelcomeLockedChatGPTSignInScreenTest, WhileLockedItAsksTheKeyringOnceBeforeAnyPageAndDismissedChangesNothing)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    click(welcome->ownAccountButton());
    ASSERT_TRUE(waitUntil([&] { return welcome->accountsSheet() && welcome->accountsSheet()->isVisible(); }));
    AccountsSheet* sheet = welcome->accountsSheet();
    QPushButton* signIn = sheet->chatGPTSignInButton();
    ASSERT_TRUE(signIn->isVisible() && signIn->isEnabled());
    const auto writes = [] {
        return app().keychain().callCount(Operation::add) + app().keychain().callCount(Operation::update);
    };
    const auto writesBefore = writes();

    click(signIn);
    ASSERT_TRUE(waitUntil([&] { return sheet->chatGPTError()->isVisible(); }));
    EXPECT_EQ(sheet->chatGPTError()->text(), QStringLiteral("Unlocking the keyring was cancelled, so you weren't "
                                                            "signed in to ChatGPT. Nothing was changed."));
    EXPECT_EQ(app().keychain().callCount(Operation::unlockForChange), 1) << "one press, one prompt";
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_FALSE(app().keychain().item(duzudevi::ChatGPTAuth::tokensKeychainService,
                                       duzudevi::ChatGPTAuth::tokensKeychainAccount));
    EXPECT_TRUE(waitUntil([&] { return signIn->isEnabled(); })) << "the sign-in stays offered";
    sheet->reject();
}

// The sign-in's own prompt opens the keyring; the sign-in then fails at the
// service. The saved key reads now, so the window goes on to the chats.
TEST_F(WelcomeOpenedBySignInScreenTest, ASignInWhosePromptOpensTheKeyringLetsTheWindowGoOnWhateverBecomesOfIt)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    app().keychain().setUnlockAccepted(true);
    app().openAIAuthServer().denyAuthorization(QStringLiteral("server_error"));
    click(welcome->ownAccountButton());
    ASSERT_TRUE(waitUntil([&] { return welcome->accountsSheet() && welcome->accountsSheet()->isVisible(); }));
    const QPointer<AccountsSheet> sheet = welcome->accountsSheet();

    click(sheet->chatGPTSignInButton());
    ASSERT_TRUE(waitUntil([&] { return !sheet || sheet->chatGPTError()->isVisible(); }));
    ASSERT_TRUE(sheet) << "the sign-in's sheet went with the welcome screen";
    EXPECT_EQ(unlockPrompts() + app().keychain().callCount(Operation::unlockForChange), 1) << "one prompt, the sign-in's";
    EXPECT_EQ(sheet->storedKey()->text(),
              QStringLiteral("Saved key: ") + duzudevi::AIProviderSettings::maskedAPIKey(duzudevi::AIProvider::openAI))
        << "Accounts still says the key is locked";
    sheet->reject();
    ASSERT_TRUE(leftForTheSidebar(home)) << "the key reads, and the window stays on the welcome screen";
    EXPECT_TRUE(duzudevi::AIProviderSettings::hasAPIKey(duzudevi::AIProvider::openAI));
}

// A keyring manager opens the keyring, which the app does not hear; the
// screen's Unlock then finds everything readable and goes on.
TEST_F(WelcomeOpenedElsewhereScreenTest, AnUnlockPressedAfterTheKeyringOpenedElsewhereLetsTheWindowPast)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    app().keychain().setUnlockAccepted(true);
    ASSERT_TRUE(duzudevi::KeychainManager::shared().unlockForChange(duzudevi::AIProviderSettings::apiKeyService,
                                                                    duzudevi::AIProviderSettings::openAIAPIKeyAccount));
    const int promptsBefore = app().keychain().callCount(Operation::unlockForChange) + unlockPrompts();

    click(welcome->keyringUnlockButton());
    ASSERT_TRUE(leftForTheSidebar(home)) << "the key reads, and the window stays on the welcome screen";
    EXPECT_EQ(app().keychain().callCount(Operation::unlockForChange) + unlockPrompts(), promptsBefore)
        << "the open keyring was asked to prompt";
}

TEST_F(WelcomeKeyringScreenTest, AKeyRefusedAsImplausibleLeavesNoRedSentenceOnceANewOneIsTypedAndSaved)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(leftForTheSidebar(home)) << "the key was read by the test before";
    ASSERT_TRUE(duzudevi::AIProviderSettings::deleteAPIKey(duzudevi::AIProvider::openAI));
    duzudevi::AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);

    auto* sheet = new AccountsSheet(QStringLiteral("test"), home->window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(waitUntil([&] { return sheet->keyField()->isVisible(); }));
    type(sheet->keyField(), QStringLiteral("not-a-key"));
    click(sheet->saveKeyButton());
    ASSERT_TRUE(waitUntil([&] { return sheet->keyMessage()->isVisible(); }));
    const QColor red = standardColor(StandardColor::red, sheet->palette());
    EXPECT_EQ(sheet->keyMessage()->palette().color(QPalette::WindowText), red);

    // The refusal was about the text that was there.
    type(sheet->keyField(), QStringLiteral("-and-more"));
    EXPECT_FALSE(sheet->keyMessage()->isVisible()) << "the red sentence stays over a key being typed again";
    sheet->keyField()->clear();
    type(sheet->keyField(), ScreenSession::apiKey);
    click(sheet->saveKeyButton());
    ASSERT_TRUE(waitUntil([&] { return sheet->keyMessage()->text() == QStringLiteral("Key saved."); }));
    EXPECT_NE(sheet->keyMessage()->palette().color(QPalette::WindowText), red);
    const Screenshot shot = Screenshot::of(sheet);
    EXPECT_EQ(shot.countNear(sheet, sheet->rect(), red, 12), 0) << "something on the sheet is still red";
    sheet->close();
}

TEST_F(WelcomeKeyringScreenTest, TheAppleSignInShowsNoPlaceholderWhereTheThemeHasNoLogo)
{
    ProjectListView* home = shownHome();
    ASSERT_TRUE(home);
    // The key goes as a person removes it: with the keyring unlocked first.
    app().keychain().setUnlockAccepted(true);
    ASSERT_TRUE(duzudevi::KeychainManager::shared().unlockForChange(duzudevi::AIProviderSettings::apiKeyService,
                                                                    duzudevi::AIProviderSettings::openAIAPIKeyAccount));
    ASSERT_TRUE(duzudevi::AIProviderSettings::deleteAPIKey(duzudevi::AIProvider::openAI));
    AppNotifications::shared().postOpenAIKeyDidChange();
    ASSERT_TRUE(cameBackToTheWelcomeScreen(home));
    WelcomeView* welcome = revealedWelcome(home);
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(welcome->keyringNotice()->isVisible()) << "no key is saved, so none is stuck";

    QPushButton* apple = welcome->appleSignInButton();
    EXPECT_TRUE(apple->icon().isNull()) << "the button draws the missing symbol's dashed box";
    // Left of its words the button is its own face: no marks of a box.
    const int wordsStart = (apple->width() - apple->fontMetrics().horizontalAdvance(apple->text())) / 2;
    const QRect beforeTheWords(8, 6, std::max(0, wordsStart - 12), apple->height() - 12);
    const Screenshot shot = Screenshot::of(apple);
    const QColor face = shot.pixel(apple, QPoint(6, apple->height() / 2));
    EXPECT_EQ(shot.count(apple, beforeTheWords, [&](QColor pixel) { return !Screenshot::isNear(pixel, face, 20); }), 0);
}

} // namespace vosk::screens
