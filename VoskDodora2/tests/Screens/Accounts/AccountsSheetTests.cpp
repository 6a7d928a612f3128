/*
 * Drives the accounts sheet through its own buttons and fields and checks what it shows, what it
 * stores and which analytics events it sends. Each test runs on a fixture that points the ChatGPT
 * sign-in at fake servers, then calls open() to build the sheet over a shared ChatGPT account
 * state and a scripted browser. State a test needs beforehand, such as a stored token, a saved key
 * or the selected mode, is set before open(). Clicks take effect either at once or after a round
 * trip, so tests assert directly in the first case and wait with waitUntil or settle() in the
 * second. Teardown drops the sheet before the account state it borrows, then resets the
 * process-wide ChatGPT configuration.
 */
#include "Screens/Accounts/AccountsSheet.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Backend/VoskAuth.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/Licenses/LicenseTextView.h"
#include "Screens/Licenses/LicensesView.h"
#include "Core/Licenses/ThirdPartyLicenses.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"
#include "Support/BrowserSignInTesting.h"
#include "Support/NoSecretsLogged.h"
#include "Support/PinnedFont.h"
#include "Support/VoskBackendFixture.h"
#include "Views/Symbols/StandardColor.h"

#include "EndsWithNobodySignedInToChatGPT.h"
#include "FakeChatGPTBackend.h"
#include "FakeOpenAIAuthServer.h"
#include "FollowingBrowser.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Keychain/UnreachableKeychainBackend.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace vosk {
namespace {

using duzudevi::AIProvider;
using duzudevi::OpenAIAuthMode;
using testsupport::waitUntil;
namespace Settings = duzudevi::AIProviderSettings;

const QString entryPoint = QStringLiteral("sign_in_bar");
// Has the "sk-" prefix and 27 characters, so it passes the sheet's check of at least 20. The
// masked form the tests expect, sk-t****fXYZ, is its first four and last four characters.
const QString plausibleKey = QStringLiteral("sk-test-1234567890abcdefXYZ");

// Lets queued work (announcements, deferred deletions) run.
void settle()
{
    // The condition is never true, so this waits out the full 30 ms and expects no result from it.
    waitUntil([] { return false; }, std::chrono::milliseconds(30));
    // Qt holds deleteLater() requests back until control returns to a suitable event loop, which a
    // test body may not reach, so they are delivered explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The sheet over the backend and the ChatGPT sign-in service on loopback,
// with an in-memory keyring and a browser the test drives.
class AccountsSheetTest : public testing::VoskBackendFixture {
protected:
    // The configuration is process-wide, so it has to name the fake servers before open() creates
    // an account state that could use it.
    AccountsSheetTest()
    {
        duzudevi::ChatGPTAuthConfiguration configuration = authServer.configuration();
        configuration.chatGPTOrigin = chatGPTBackend.origin();
        duzudevi::ChatGPTAuth::setConfiguration(configuration);
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        // Delivers whatever is already posted while neither a sheet nor an account state exists,
        // so leftovers from the setup don't reach the objects under test.
        QCoreApplication::sendPostedEvents();
        // Closes the loop of a browser sign-in: the link the scripted browser ends on is opened on
        // the channel, as the desktop would hand it to the app.
        browser.setLinkHandler([this](const QUrl& link) { channel.open(link); });
        channel.setDeepLinkHandler([](const QUrl&) {});
        window.resize(900, 800);
    }

    ~AccountsSheetTest() override
    {
        // The sheet holds a raw pointer to the account state, so it goes first. settle() then runs
        // deferred deletions while that state is still alive, and only afterwards is the state
        // itself destroyed.
        sheet.reset();
        testing::endPendingBrowserSignIn();
        settle();
        chatGPT.reset();
        duzudevi::ChatGPTAuth::resetTokenStoreForTesting();
        // Replaces the loopback configuration, since the servers it names are destroyed with this
        // fixture.
        duzudevi::ChatGPTAuth::setConfiguration({});
    }

    // Replaces any earlier sheet but keeps the account state from the first call. The opener
    // argument therefore counts only on the first open() of a test; later ones are ignored.
    AccountsSheet& open(duzudevi::BrowserOpener chatGPTBrowser = {})
    {
        sheet.reset();
        if (!chatGPT) {
            if (!chatGPTBrowser)
                chatGPTBrowser = followingBrowser.opener();
            chatGPT = std::make_unique<ChatGPTAccountState>(ChatGPTAccountEnvironment{std::move(chatGPTBrowser)});
        }
        // The two sign-ins use different browsers: ChatGPT goes through the opener held by the
        // account state, the Apple and Google buttons through the scripted one passed here.
        sheet = std::make_unique<AccountsSheet>(entryPoint, &window, AccountsSheet::Services{chatGPT.get(), browser.opener()});
        sheet->show();
        return *sheet;
    }

    // A ChatGPT sign-in stored as another screen would have left it.
    void signInToChatGPTElsewhere()
    {
        // Writes to the token store directly, without touching the fixture's account state. Called
        // before open(), it means the state is created with a sign-in already in place.
        duzudevi::ChatGPTAuth::saveTokens(duzudevi::ChatGPTAuth::parseTokenResponse(authServer.issueTokens()), std::nullopt);
        duzudevi::ChatGPTAuth::notifyChange();
        settle();
    }

    QList<testing::RecordingAnalyticsClient::Event> events(const QString& name)
    {
        return analytics.client().events(name);
    }

    // Reads the in-memory keyring itself rather than asking Settings, so a test sees what was
    // really stored. Empty when there is no item.
    std::optional<QString> storedKey() const
    {
        const auto item = keychain->item(Settings::apiKeyService, Settings::openAIAPIKeyAccount);
        return item ? std::optional<QString>(QString::fromUtf8(item->data)) : std::nullopt;
    }

    // Every text the sheet shows, its field included.
    QStringList shownTexts() const
    {
        // Tool tips and accessible names are collected too, because a key could leak there without
        // being visible on the sheet.
        QStringList texts;
        for (const QLabel* label : sheet->findChildren<QLabel*>())
            texts.append(label->text() + label->toolTip());
        for (const QAbstractButton* button : sheet->findChildren<QAbstractButton*>())
            texts.append(button->text() + button->toolTip() + button->accessibleName());
        // displayText() is what the field draws, so in password mode this yields mask characters
        // rather than the typed key.
        texts.append(sheet->keyField()->displayText());
        return texts;
    }

    void typeKey(const QString& key)
    {
        // Without clearing, a second call would append to the text left by the first, as happens
        // when a refused key stays in the field.
        sheet->keyField()->clear();
        QTest::keyClicks(sheet->keyField(), key);
    }

    // Members are destroyed in reverse order, so being declared first makes this one go last,
    // after the account state and the fake servers.
    testsupport::EndsWithNobodySignedInToChatGPT nobodySignedInAtEnd;
    testing::PinnedFont font;
    testsupport::FakeOpenAIAuthServer authServer;
    testsupport::FakeChatGPTBackend chatGPTBackend;
    testsupport::FollowingBrowser followingBrowser;
    testsupport::ScriptedBrowser browser;
    OpenURLChannel channel;
    std::unique_ptr<ChatGPTAccountState> chatGPT;
    QWidget window;
    // Declared after the window so that it is destroyed before it. A Qt parent deletes its
    // children, and this pointer would then delete the sheet a second time.
    std::unique_ptr<AccountsSheet> sheet;
};

TEST_F(AccountsSheetTest, IsAWindowModalSheetOfTheMediumDetentThatTheCloseButtonEnds)
{
    // Half of 1400 is 700, which is above the 600 the form needs. Half of 700 would be 350, so the
    // second case gets 600 instead, and the third window is smaller than both limits, so the sheet
    // takes its size.
    EXPECT_EQ(AccountsSheet::detentSize({900, 1400}), QSize(520, 700));
    EXPECT_EQ(AccountsSheet::detentSize({900, 700}), QSize(520, 600)) << "never shorter than the form while it fits";
    EXPECT_EQ(AccountsSheet::detentSize({400, 300}), QSize(400, 300));

    AccountsSheet& shown = open();
    EXPECT_EQ(shown.windowModality(), Qt::WindowModal);
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Accounts"));
    EXPECT_EQ(shown.entryPoint(), entryPoint);
    // The form is measured with its rows as they first show: no scroll bar
    // for rows that are hidden.
    window.resize(900, 1000);
    // Half of 1000 is 500, so the 600 minimum applies here: the tightest height at which the form
    // is still expected to fit without scrolling.
    shown.resize(AccountsSheet::detentSize(window.size()));
    // Lets the resize reach the layout, so that the scroll bar's visibility below is up to date.
    QCoreApplication::processEvents();
    const QScrollArea* scroll = shown.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    shown.closeButton()->click();
    EXPECT_FALSE(shown.isVisible());
}

TEST_F(AccountsSheetTest, TheTarnwickSectionFollowsTheSessionAndSignOutEndsIt)
{
    // The email in this account is the one the status line must repeat.
    signIn(1800, QStringLiteral(R"({"id":"7","email":"ada@example.com"})"));
    AccountsSheet& shown = open();
    EXPECT_EQ(shown.voskStatus()->text(), QStringLiteral("Signed in as ada@example.com"));
    EXPECT_TRUE(shown.voskSignOutButton()->isVisible());
    EXPECT_FALSE(shown.appleSignInButton()->isVisible());
    EXPECT_FALSE(shown.googleSignInButton()->isVisible());

    shown.voskSignOutButton()->click();
    // The sign-out finishes after the click returns, so the status text is waited for before the
    // buttons are checked.
    ASSERT_TRUE(waitUntil([&] { return shown.voskStatus()->text() == QStringLiteral("Not signed in"); }));
    EXPECT_FALSE(VoskAuth::currentAccount());
    EXPECT_FALSE(shown.voskSignOutButton()->isVisible());
    EXPECT_TRUE(shown.appleSignInButton()->isVisible());
    EXPECT_EQ(shown.appleSignInButton()->text(), QStringLiteral("Sign in to Tarnwick with Apple"));
    EXPECT_EQ(shown.googleSignInButton()->text(), QStringLiteral("Sign in to Tarnwick with Google"));
}

TEST_F(AccountsSheetTest, AnAppleSignInShowsItsProgressThenTheAccount)
{
    AccountsSheet& shown = open();
    EXPECT_FALSE(shown.voskProgress()->isVisible());
    shown.appleSignInButton()->click();
    // Nothing runs between the click and these checks, so the progress line and the disabled
    // button must be set within the click itself. Otherwise a second click could start another
    // sign-in.
    EXPECT_TRUE(shown.voskProgress()->isVisible());
    EXPECT_EQ(shown.voskProgress()->text(), QStringLiteral("Waiting for the sign-in in your browser…"));
    EXPECT_FALSE(shown.appleSignInButton()->isEnabled()) << "one sign-in at a time";

    ASSERT_TRUE(waitUntil([&] { return shown.voskStatus()->text() == QStringLiteral("Signed in as ada@example.com"); }));
    // The status may change before the rest of the sheet and the analytics have caught up, so
    // queued work runs before they are checked.
    settle();
    EXPECT_FALSE(shown.voskProgress()->isVisible());
    EXPECT_FALSE(shown.voskError()->isVisible());
    EXPECT_TRUE(shown.voskSignOutButton()->isVisible());
    EXPECT_EQ(events(QStringLiteral("user_authenticated")).size(), 1);
}

TEST_F(AccountsSheetTest, ARefusedSignInShowsTheBackendsSentenceAsPlainText)
{
    // Queues one refusal for the next Apple sign-in. The markup in the sentence is there to show
    // whether the label would interpret it.
    backend.enqueue("POST", QStringLiteral("auth/apple"), 403, R"({"detail":"<b>Sign-in is closed.</b>"})");
    AccountsSheet& shown = open();
    shown.appleSignInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.voskError()->isHidden(); }));
    // The tags must survive as literal characters: with the plain text format Qt draws them
    // instead of turning the sentence bold.
    EXPECT_EQ(shown.voskError()->text(), QStringLiteral("<b>Sign-in is closed.</b>"));
    EXPECT_EQ(shown.voskError()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(shown.voskProgress()->isVisible());
    EXPECT_TRUE(shown.appleSignInButton()->isEnabled()) << "the person may try again";

    // A new attempt clears the old sentence.
    browser.setLoadsPages(false);
    // With pages no longer loading, this attempt can't finish, so the old sentence can only have
    // been cleared by the start of the attempt and not by its success.
    shown.appleSignInButton()->click();
    EXPECT_TRUE(shown.voskError()->isHidden());
}

TEST_F(AccountsSheetTest, CancelEndsASignInWaitingForTheBrowserQuietly)
{
    // Keeps the sign-in pending, so that it is still there to be cancelled.
    browser.setLoadsPages(false);
    AccountsSheet& shown = open();
    shown.appleSignInButton()->click();
    // Waits until the page has been opened, so that Cancel meets a sign-in that is waiting for the
    // browser and not one still starting.
    ASSERT_TRUE(waitUntil([&] { return browser.openedPages().size() == 1; }));
    ASSERT_TRUE(shown.voskCancelButton()->isVisible());

    shown.voskCancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.voskProgress()->isVisible(); }));
    EXPECT_FALSE(shown.voskError()->isVisible());
    EXPECT_TRUE(shown.appleSignInButton()->isEnabled());
    EXPECT_FALSE(BrowserSignIn::waiting());
    const auto failed = events(QStringLiteral("user_authentication_failed"));
    // Quiet applies to the person only: no error is shown, but the cancelled attempt is still
    // reported once, with its own reason.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value(QStringLiteral("reason")), QStringLiteral("cancelled"));
}

TEST_F(AccountsSheetTest, ASignInThisBuildCannotReachIsOfferedButDisabled)
{
    // Apple needs a backend; Google needs a backend and a client ID. The last row has a client ID
    // but no backend, and both buttons are expected to be disabled.
    struct Case {
        const char* name;
        bool hasBackend;
        bool hasGoogleClient;
        bool apple, google;
    };
    const Case cases[] = {
        {"backend and Google client", true, true, true, true},
        {"backend only", true, false, true, false},
        {"nothing", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackendConfiguration configured = backendConfiguration();
        configured.googleClientID = c.hasGoogleClient ? QStringLiteral("client.apps.example") : QString();
        if (!c.hasBackend)
            configured.baseURLText.clear();
        const testing::ScopedBackendConfiguration scoped(configured);
        // Has to follow the scoped configuration and precede open(), so that the Google setup
        // matches the current row when the sheet is built.
        VoskAuth::configureGoogle();
        AccountsSheet& shown = open();
        EXPECT_TRUE(shown.appleSignInButton()->isVisible());
        EXPECT_EQ(shown.appleSignInButton()->isEnabled(), c.apple);
        EXPECT_EQ(shown.googleSignInButton()->isEnabled(), c.google);
        // The tool tip is empty exactly when the button is enabled, so a disabled button has to
        // carry some text.
        EXPECT_EQ(shown.googleSignInButton()->toolTip().isEmpty(), c.google);
    }
    // The last row's configuration has gone out of scope by now. Configuring again keeps that
    // row's Google setup from carrying over into later tests.
    VoskAuth::configureGoogle();
}

TEST_F(AccountsSheetTest, ChatGPTSignsInFromTheSheetUnderItsEntryPoint)
{
    AccountsSheet& shown = open();
    EXPECT_EQ(shown.chatGPTStatus()->text(), QStringLiteral("Not signed in"));
    EXPECT_FALSE(shown.chatGPTSignOutButton()->isVisible());
    shown.chatGPTSignInButton()->click();
    EXPECT_FALSE(shown.chatGPTSignInButton()->isEnabled());
    EXPECT_TRUE(shown.chatGPTProgress()->isVisible());

    // Both conditions are needed: the account may be present while the sign-in is still finishing,
    // and the progress line checked below depends on its end.
    ASSERT_TRUE(waitUntil([&] { return chatGPT->account().has_value() && !chatGPT->isSigningIn(); }));
    EXPECT_EQ(shown.chatGPTStatus()->text(), QStringLiteral("Signed in as person@example.com"));
    EXPECT_EQ(shown.chatGPTPlan()->text(), QStringLiteral("Plan: Plus"));
    EXPECT_FALSE(shown.chatGPTSignInButton()->isVisible());
    EXPECT_TRUE(shown.chatGPTSignOutButton()->isVisible());
    EXPECT_FALSE(shown.chatGPTProgress()->isVisible());
    const auto started = events(QStringLiteral("chatgpt_sign_in_started"));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].properties.value(QStringLiteral("entry_point")), entryPoint);
}

TEST_F(AccountsSheetTest, AChatGPTSignInFailureShowsAsPlainText)
{
    // An opener that returns false stands for a browser that can't be opened, so the sign-in fails
    // without the fake servers having to refuse anything.
    AccountsSheet& shown = open([](const QUrl&) { return false; });
    shown.chatGPTSignInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.chatGPTError()->isHidden(); }));
    // The sheet must repeat the account state's own sentence, so the wording isn't fixed here.
    EXPECT_EQ(shown.chatGPTError()->text(), chatGPT->signInError().value());
    EXPECT_EQ(shown.chatGPTError()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown.chatGPTSignInButton()->isEnabled());
}

TEST_F(AccountsSheetTest, ChatGPTSignOutAsksFirstAndOnlySignOutSignsOut)
{
    // Runs before open(), so the sheet starts out signed in.
    signInToChatGPTElsewhere();
    AccountsSheet& shown = open();
    ASSERT_TRUE(shown.chatGPTSignOutButton()->isVisible());

    shown.chatGPTSignOutButton()->click();
    // The click returns while the question is still open, which lets the test fetch the box and
    // press its buttons.
    QMessageBox* question = shown.signOutConfirmation();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->text(), QStringLiteral("Sign out of ChatGPT?"));
    EXPECT_EQ(question->informativeText(),
              QStringLiteral("The agent will stop using your ChatGPT plan until you sign in again."));
    question->button(QMessageBox::Cancel)->click();
    // Gives the closed box time to be deleted, after which signOutConfirmation() must be null
    // again.
    settle();
    EXPECT_TRUE(chatGPT->account());
    EXPECT_FALSE(shown.signOutConfirmation());

    shown.chatGPTSignOutButton()->click();
    question = shown.signOutConfirmation();
    ASSERT_TRUE(question);
    // The confirming button is found by its role, as it has its own label and isn't looked up as a
    // standard button. Finding it this way also checks that it is marked destructive.
    QAbstractButton* signOut = nullptr;
    for (QAbstractButton* candidate : question->buttons())
        if (question->buttonRole(candidate) == QMessageBox::DestructiveRole)
            signOut = candidate;
    ASSERT_TRUE(signOut);
    EXPECT_EQ(signOut->text(), QStringLiteral("Sign Out"));
    signOut->click();
    settle();

    EXPECT_FALSE(chatGPT->account());
    EXPECT_EQ(shown.chatGPTStatus()->text(), QStringLiteral("Not signed in")) << "a chosen sign-out is no expiry";
    const auto signedOut = events(QStringLiteral("chatgpt_signed_out"));
    ASSERT_EQ(signedOut.size(), 1);
    // Compares the whole property map, so an added or missing property fails the test as well as a
    // wrong value.
    EXPECT_EQ(signedOut[0].properties, (QVariantMap{{QStringLiteral("reason"), QStringLiteral("user")},
                                                   {QStringLiteral("entry_point"), entryPoint}}));
}

TEST_F(AccountsSheetTest, TheModeIsStoredAndEachSwitchReportedOnce)
{
    AccountsSheet& shown = open();
    EXPECT_TRUE(shown.chatGPTModeButton()->isChecked());
    EXPECT_EQ(shown.apiKeyModeButton()->text(), QStringLiteral("API Key"));
    EXPECT_FALSE(shown.keyField()->isVisible());

    shown.apiKeyModeButton()->click();
    EXPECT_EQ(Settings::selectedOpenAIAuthMode(), OpenAIAuthMode::apiKey);
    EXPECT_TRUE(shown.keyField()->isVisible());
    EXPECT_FALSE(shown.saveKeyButton()->isEnabled()) << "nothing typed yet";
    // This mode is already selected, so the click must not be reported: three clicks in this test,
    // two events.
    shown.apiKeyModeButton()->click();
    shown.chatGPTModeButton()->click();
    EXPECT_EQ(Settings::selectedOpenAIAuthMode(), OpenAIAuthMode::chatGPT);
    EXPECT_FALSE(shown.keyField()->isVisible());

    const auto switched = events(QStringLiteral("openai_auth_mode_switched"));
    ASSERT_EQ(switched.size(), 2);
    EXPECT_EQ(switched[0].properties, (QVariantMap{{QStringLiteral("mode"), QStringLiteral("api_key")},
                                                  {QStringLiteral("previous_mode"), QStringLiteral("chatgpt")},
                                                  {QStringLiteral("entry_point"), entryPoint}}));
    EXPECT_EQ(switched[1].properties.value(QStringLiteral("mode")), QStringLiteral("chatgpt"));
}

TEST_F(AccountsSheetTest, ASavedKeyLivesOnlyInTheKeyringAndIsShownMasked)
{
    // Selected before open(), so the sheet shows the key field from the start.
    Settings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
    AccountsSheet& shown = open();
    EXPECT_EQ(shown.storedKey()->text(), QStringLiteral("No key saved"));
    EXPECT_FALSE(shown.removeKeyButton()->isEnabled());
    EXPECT_EQ(shown.keyField()->echoMode(), QLineEdit::Password);

    // The surrounding spaces must be trimmed on saving, as with a key pasted carelessly; the
    // stored value below is compared without them.
    typeKey(QStringLiteral("  ") + plausibleKey + QStringLiteral(" "));
    ASSERT_TRUE(shown.saveKeyButton()->isEnabled());
    shown.saveKeyButton()->click();

    EXPECT_EQ(storedKey(), plausibleKey);
    EXPECT_TRUE(shown.keyField()->text().isEmpty()) << "the field lets go of the key";
    EXPECT_EQ(shown.storedKey()->text(), QStringLiteral("Saved key: sk-t****fXYZ"));
    EXPECT_EQ(shown.keyMessage()->text(), QStringLiteral("Key saved."));
    EXPECT_TRUE(shown.removeKeyButton()->isEnabled());
    EXPECT_FALSE(shown.saveKeyButton()->isEnabled());
    for (const QString& text : shownTexts())
        EXPECT_FALSE(text.contains(plausibleKey)) << text.toStdString();
    // Looks for the middle digits rather than the whole key, so a shortened or partly masked key
    // in an event is caught too.
    for (const auto& event : analytics.client().events())
        for (const QVariant& value : event.properties)
            EXPECT_FALSE(value.toString().contains(QStringLiteral("1234567890")));
    testing::expectNoSecretLogged(*logger, {plausibleKey, QStringLiteral("1234567890abcdef")});

    // The key is what API-key requests now use.
    EXPECT_EQ(Settings::apiKey(AIProvider::openAI), plausibleKey);
}

TEST_F(AccountsSheetTest, AKeyThatCannotBeAnOpenAIKeyIsRefusedBeforeTheKeyring)
{
    Settings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
    AccountsSheet& shown = open();
    // Each value breaks one rule: the first has the prefix but only 8 characters, the second has
    // 27 characters but the wrong prefix.
    for (const QString& typed : {QStringLiteral("sk-short"), QStringLiteral("pk-test-1234567890abcdefXYZ")}) {
        SCOPED_TRACE(typed.toStdString());
        typeKey(typed);
        // Return in the field has to go through the same check as the Save button.
        QTest::keyClick(shown.keyField(), Qt::Key_Return);
        EXPECT_EQ(shown.keyMessage()->text(), QStringLiteral("That doesn't look like an OpenAI API key. A key starts with "
                                                             "\"sk-\" and is at least 20 characters long."));
        EXPECT_EQ(shown.keyField()->text(), typed) << "kept for the person to correct";
    }
    // Counting calls proves more than an empty keyring would: a key written and then removed again
    // would also leave nothing behind.
    EXPECT_EQ(keychain->callCount(testsupport::InMemoryKeychainBackend::Operation::update), 0);
    EXPECT_EQ(keychain->callCount(testsupport::InMemoryKeychainBackend::Operation::add), 0);
    EXPECT_FALSE(storedKey());
}

TEST_F(AccountsSheetTest, WithoutAKeyringSaveSaysSoAndNothingIsStoredAnywhere)
{
    Settings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
    // setBackend() hands back the backend it replaces, which is kept so that it can be put back.
    const std::shared_ptr<duzudevi::KeychainBackend> inMemory =
        duzudevi::KeychainManager::shared().setBackend(std::make_shared<duzudevi::UnreachableKeychainBackend>());
    AccountsSheet& shown = open();
    typeKey(plausibleKey);
    shown.saveKeyButton()->click();
    // Put back before the checks, so that "no key" below means nothing was written and not merely
    // that the keyring couldn't be reached.
    duzudevi::KeychainManager::shared().setBackend(inMemory);

    EXPECT_EQ(shown.keyMessage()->text(), QStringLiteral("The key wasn't saved: no keyring (Secret Service) is "
                                                         "available to keep it. Nothing was stored."));
    EXPECT_EQ(shown.keyMessage()->palette().color(QPalette::WindowText), standardColor(StandardColor::red, shown.palette()))
        << "a failure reads as one";
    EXPECT_EQ(shown.storedKey()->text(), QStringLiteral("No key saved"));
    EXPECT_FALSE(storedKey());
    EXPECT_FALSE(Settings::hasAPIKey(AIProvider::openAI));
    testing::expectNoSecretLogged(*logger, {plausibleKey});
}

TEST_F(AccountsSheetTest, RemoveTakesTheKeyOutOfTheKeyringInEitherMode)
{
    // Placed straight in the keyring while the mode is left at ChatGPT, so the sheet has to offer
    // removal even though the key isn't in use.
    keychain->putItem(Settings::apiKeyService, Settings::openAIAPIKeyAccount, plausibleKey.toUtf8());
    AccountsSheet& shown = open();
    EXPECT_FALSE(shown.keyField()->isVisible()) << "ChatGPT mode";
    ASSERT_TRUE(shown.removeKeyButton()->isVisible());
    EXPECT_EQ(shown.storedKey()->text(), QStringLiteral("Saved key: sk-t****fXYZ"));

    shown.removeKeyButton()->click();
    EXPECT_FALSE(storedKey());
    EXPECT_EQ(shown.keyMessage()->text(), QStringLiteral("Key removed."));
    // In ChatGPT mode the line disappears once there is no key, whereas API key mode shows "No key
    // saved".
    EXPECT_FALSE(shown.storedKey()->isVisible());
}

TEST_F(AccountsSheetTest, LicensesOpensTheListOverTheFormAndBackReturnsToIt)
{
    AccountsSheet& shown = open();
    NavigationStack* navigation = shown.navigation();
    EXPECT_EQ(navigation->title(), QStringLiteral("Accounts"));
    EXPECT_TRUE(shown.closeButton()->isVisible());

    shown.licensesButton()->click();
    // The cast gives null when another page is on top, so the assertion after it also proves that
    // the list was opened.
    auto* list = qobject_cast<LicensesView*>(navigation->topPage());
    ASSERT_TRUE(list);
    EXPECT_EQ(navigation->title(), QStringLiteral("Licenses"));
    ASSERT_EQ(list->list()->count(), thirdPartyLicenses().size());

    list->open(0);
    auto* page = qobject_cast<LicenseTextView*>(navigation->topPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(navigation->title(), thirdPartyLicenses().first().name);
    // The page must show the real license text and not the fallback sentence for a text that
    // couldn't be loaded.
    EXPECT_NE(page->paragraphs(), QStringList{unloadableLicenseText()});

    // Two pages were opened over the form, the list and one license, so it takes two steps back to
    // reach depth 0.
    navigation->backButton()->click();
    navigation->backButton()->click();
    EXPECT_EQ(navigation->depth(), 0);
    EXPECT_EQ(navigation->title(), QStringLiteral("Accounts"));
    EXPECT_TRUE(shown.closeButton()->isVisible());
}

} // namespace
} // namespace vosk
