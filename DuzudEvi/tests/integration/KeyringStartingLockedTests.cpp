// Runs against a real gnome-keyring-daemon; keychain-integration.sh starts a
// private one and launches this program inside its session bus. Each test
// ends that daemon and starts another on the same keyring files, which loads
// the login collection locked, as a session started without the person's
// password does. Nothing else may share its process.

#include "CapturingLogger.h"
#include "LockedKeyring.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "MCP/OAuth/MCPOAuthDynamicRegistration.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace duzudevi;
using testsupport::KeyringPromptCounter;
using testsupport::LockedKeyringDaemon;

namespace {

class KeyringStartingLockedTest : public ::testing::Test {
protected:
    KeychainLookup lookup(const QString& account) { return manager.lookup(service, account); }
    KeychainLookup found(const QString& text) { return {KeychainLookup::Outcome::found, text}; }

    // The tests restart the daemon on the same keyring files, so items outlive a test. A new
    // service name for each one keeps them from meeting.
    const QString service = "org.tarnwick.tests." + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString key = QStringLiteral("openai_api_key");
    const QString value = QStringLiteral("sk-saved-before-the-restart");
    testsupport::ScopedCapturingLogger logger;
    KeychainManager manager{std::make_shared<SecretServiceKeychainBackend>()};
    LockedKeyringDaemon daemon;
};

// The answers a change can give here: locked when it was refused without asking, cancelled when
// the person dismissed the prompt, and done when the wanted state is reached.
constexpr KeychainChange locked{KeychainChange::Outcome::locked};
constexpr KeychainChange cancelled{KeychainChange::Outcome::cancelled};
constexpr KeychainChange done{KeychainChange::Outcome::done};

} // namespace

TEST_F(KeyringStartingLockedTest, ASavedItemReadsAsLockedWithoutAPromptUntilTheKeyringIsUnlocked)
{
    // The item has to be saved while the collection is open. The second restart then loads it
    // locked from the files, which is the state under test.
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::closeUnanswered);
    ASSERT_TRUE(manager.save(service, key, value, false));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::closeUnanswered);
    KeyringPromptCounter prompts;

    EXPECT_EQ(manager.lookup(service, key), (KeychainLookup{KeychainLookup::Outcome::locked, std::nullopt}))
        << "a saved item of a collection loaded locked reads as missing";
    // A missing item is told apart from a locked one even while the collection is locked.
    EXPECT_EQ(manager.lookup(service, QStringLiteral("never-saved")).outcome, KeychainLookup::Outcome::noSuchItem);
    // retrieve() gives nullopt for a locked item as well as for a missing one, so only lookup()
    // can tell which it was.
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);
    EXPECT_EQ(prompts.count(), 0) << "a read asked the keyring to prompt";

    // This session has no display, so the prompt closes unanswered.
    EXPECT_EQ(manager.unlock(service, key).outcome, KeychainLookup::Outcome::locked);
    EXPECT_EQ(prompts.count(), 1) << "an unlock shows the keyring's prompt once";
    // With nothing to unlock, no prompt is shown; the count checked after the password unlock is
    // still 1.
    EXPECT_EQ(manager.unlock(service, QStringLiteral("never-saved")).outcome, KeychainLookup::Outcome::noSuchItem);

    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_EQ(manager.lookup(service, key), (KeychainLookup{KeychainLookup::Outcome::found, value}));
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_TRUE(manager.deleteItem(service, key));
    EXPECT_EQ(manager.lookup(service, key).outcome, KeychainLookup::Outcome::noSuchItem);
}

TEST_F(KeyringStartingLockedTest, ADeleteWhileLockedAnswersLockedWithoutAPromptAndLeavesTheItem)
{
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::closeUnanswered);
    ASSERT_TRUE(manager.save(service, key, value, false));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::closeUnanswered);
    KeyringPromptCounter prompts;

    EXPECT_EQ(manager.deleteItem(service, key), locked) << "a delete that deleted nothing reported success";
    // Deleting what isn't there counts as done even while locked, since the wanted state already
    // holds.
    EXPECT_EQ(manager.deleteItem(service, QStringLiteral("never-saved")), done);
    EXPECT_EQ(prompts.count(), 0) << "a delete asked the keyring to prompt";

    LockedKeyringDaemon::unlockWithPassword();
    // The item is looked up again after the unlock, because only then can its value be read and
    // shown to be unchanged.
    EXPECT_EQ(lookup(key), found(value)) << "the locked item was lost";
}

TEST_F(KeyringStartingLockedTest, ASaveWhileLockedPromptsOnceAndADismissedPromptChangesNothing)
{
    const QString added = QStringLiteral("added-while-locked");
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    ASSERT_TRUE(manager.save(service, key, value, false));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    KeyringPromptCounter prompts;

    struct Case {
        const char* name;
        QString account;
    };
    // Replacing and adding are both tried, since an existing item and a new one could take
    // different ways to the prompt.
    const Case cases[] = {{"replacing a saved item", key}, {"adding an item", added}};
    // The counter runs on through both cases, so each is measured against the count before it: 1
    // after the first save, 2 after the second.
    int promptsBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up anew for each save, as one call covers one prompt only.
        LockedKeyringDaemon::dismissNextPrompt();
        EXPECT_EQ(manager.save(service, c.account, QStringLiteral("typed-while-locked"), false), cancelled)
            << "a dismissed prompt is no failure of the keyring";
        EXPECT_FALSE(LockedKeyringDaemon::isPromptPending()) << "the save showed no prompt";
        EXPECT_EQ(prompts.count(), promptsBefore + 1) << "one save showed the prompt more than once";
        promptsBefore = prompts.count();
    }

    LockedKeyringDaemon::unlockWithPassword();
    // Both cases are checked after the unlock: the old value is still there, and the new account
    // was not created.
    EXPECT_EQ(lookup(key), found(value)) << "a cancelled save changed the saved item";
    EXPECT_EQ(lookup(added).outcome, KeychainLookup::Outcome::noSuchItem);
}

TEST_F(KeyringStartingLockedTest, OneAcceptedPromptUnlocksEveryWriteOfAnAction)
{
    const QString other = QStringLiteral("other_key");
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    ASSERT_TRUE(manager.save(service, key, value, false));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    KeyringPromptCounter prompts;

    LockedKeyringDaemon::acceptNextPrompt();
    // Asks for the unlock ahead of the writes, so that an action with several of them needs one
    // prompt. The replace, the add and the delete that follow must all go through on it.
    EXPECT_EQ(manager.unlockForChange(service, key), done);
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending());
    EXPECT_EQ(prompts.count(), 1);
    EXPECT_EQ(manager.save(service, key, QStringLiteral("replaced"), false), done);
    EXPECT_EQ(manager.save(service, other, QStringLiteral("added"), false), done);
    EXPECT_EQ(manager.deleteItem(service, other), done);
    // On a collection that is already open this answers done straight away, so it can be called
    // again without a prompt.
    EXPECT_EQ(manager.unlockForChange(service, key), done);
    EXPECT_EQ(prompts.count(), 1) << "a write after the unlock prompted again";
    EXPECT_EQ(lookup(key), found(QStringLiteral("replaced")));
}

TEST_F(KeyringStartingLockedTest, AnMCPSignInUnlocksTheKeptRegistrationOnceInsteadOfRegisteringAnew)
{
    // Holds the test's unique service name, so the registration can't be one that another run has
    // stored.
    const QString issuer = "https://auth.example.test/" + service;
    OAuthClientRegistration registration;
    registration.clientID = QStringLiteral("client-registered-before-the-restart");
    registration.tokenEndpointAuthMethod = QStringLiteral("none");
    registration.redirectURI = QStringLiteral("tarnwick://oauth/callback");
    registration.issuer = issuer;
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    ASSERT_TRUE(MCPOAuth::storeRegistration(registration, MCPOAuth::registrationAccount(issuer)));
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    KeyringPromptCounter prompts;

    LockedKeyringDaemon::dismissNextPrompt();
    // A dismissed prompt must end in an error. An empty answer would look the same as no
    // registration, and the caller would go on to register a new client.
    EXPECT_THROW(MCPOAuth::storedRegistration(issuer), UserFacingError)
        << "a locked registration reads as none, and the sign-in registers another client";
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending());
    EXPECT_EQ(prompts.count(), 1);

    LockedKeyringDaemon::acceptNextPrompt();
    EXPECT_EQ(MCPOAuth::storedRegistration(issuer), registration);
    EXPECT_EQ(MCPOAuth::storedRegistration(issuer), registration);
    // One prompt was dismissed and one accepted, which makes 2. The second read after the unlock
    // added none.
    EXPECT_EQ(prompts.count(), 2) << "a registration that reads prompted again";
}
