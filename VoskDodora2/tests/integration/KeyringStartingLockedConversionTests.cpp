// A project that becomes a folder holding its repository, whose app keeps an
// API key's value on a real gnome-keyring-daemon that loads the login
// collection locked (keychain-integration.sh starts the first daemon; the
// test starts another on its files). Nothing else may share the process.

#include "Core/ApiKeys/ApiKeyKeyring.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/ToolResults/ToolFailure.h"

#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"

#include "GitCommandLine.h"
#include "LockedKeyring.h"
#include "QStringPrinting.h"
#include "Support/FolderEntries.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/TaskOutcome.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::KeyringPromptCounter;
using testsupport::LockedKeyringDaemon;

// The project "Shop", itself one git repository, whose app registers one
// key with its value in the real keyring.
class KeyringStartingLockedConversionTest : public ::testing::Test {
protected:
    // previousKeychain is the first member, so the real backend is in place before the
    // environment, the sessions and the manager are made.
    KeyringStartingLockedConversionTest()
        : previousKeychain(duzudevi::KeychainManager::shared().setBackend(
              std::make_shared<duzudevi::SecretServiceKeychainBackend>()))
    {
        // The manager below gets the same locations in its StoreContext, so code that asks for the
        // shared ones and code that was handed them agree.
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        // Gives the first commit something to hold; git refuses a commit with nothing staged.
        environment.temp.writeFile("work/Shop/README.md", "Shop\n");
        testsupport::runGit({"-C", shopFolder, "init", "-q"});
        testsupport::runGit({"-C", shopFolder, "add", "."});
        // Name and address are passed on the command line, so the commit does not depend on a git
        // configuration of the machine.
        testsupport::runGit(
            {"-C", shopFolder, "-c", "user.name=Ada", "-c", "user.email=ada@example.com", "commit", "-qm", "First"});
        manager = std::make_unique<duzudevi::ProjectsManager>(true, duzudevi::StoreContext{locations, sessions.chats()});
        // A plain pointer to an object this fixture owns, so the destructor has to clear it before
        // the manager goes.
        ChatLookup::setProjectsManager(manager.get());
        manager->addProject(shopFolder);
        shop = manager->projectNamed("Shop");
    }

    ~KeyringStartingLockedConversionTest() override
    {
        // Goes backwards through the set-up: first the lookup lets go of the manager, then the
        // manager ends, then the shared locations and the backend return. The daemon is a member
        // and ends only after this body.
        ChatLookup::setProjectsManager(nullptr);
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    void registerKeyWithValue(const QString& value)
    {
        // One lock covers both steps, with the registration first and the value after it.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(shopFolder, QStringLiteral("."), entry);
        ApiKeyStore::writeValue({shopFolder, QStringLiteral(".")}, std::nullopt, value, entry);
    }

    std::shared_ptr<TaskOutcome<std::optional<QString>>> convert()
    {
        // Runs one conversion to its end. A failure comes back inside the outcome, so the test can
        // look at its type and text, and each call starts a new attempt on the same project.
        return finished(startTask(convertProjectToFolder(shop, QStringLiteral("asking"), {})));
    }

    ApiKeyKeyring::Item item(const QString& repositoryKey) const
    {
        // The repository key is "." while the project is itself the repository, and "Shop" once
        // the repository lies in a folder of that name.
        return {duzudevi::ProjectStateStore::forProjectFolder(shopFolder).load().id, repositoryKey, entry.key};
    }

    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    tests::ScopedProjectsEnvironment environment{true};
    tests::ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> manager;
    QString shopFolder = environment.temp.makeFolder("work/Shop");
    // Where the repository lies after the conversion: work/Shop stays as the folder, and
    // work/Shop/Shop holds what it held before.
    QString innerFolder = shopFolder + "/Shop";
    std::shared_ptr<duzudevi::ProjectModel> shop;
    ApiKeyEntry entry{QStringLiteral("A1B2C3D4-0000-4000-8000-000000000002"), QStringLiteral("MAPS_KEY"),
                      QStringLiteral("Maps"), std::nullopt};
    LockedKeyringDaemon daemon;
};

} // namespace

// While locked the key's value could not follow its registration, and the
// app in the new folder would find none: nothing moves, and the conversion
// says the keyring is locked. Unlocked, the key goes with the repository.
TEST_F(KeyringStartingLockedConversionTest, WhileLockedNothingMovesAndOnceUnlockedTheAppsKeyFollowsItsRepository)
{
    // The value has to be saved while the keyring is open; the later restart then loads the same
    // files locked.
    daemon.restartUnlocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    const QString value = "maps-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    registerKeyWithValue(value);
    // Taken after the key is registered, so that the comparison below sees only what the
    // conversion changed.
    const QStringList contentBefore = tests::entriesOf(shopFolder);
    daemon.restartLocked(LockedKeyringDaemon::Prompts::toTestPrompter);
    // Lives through both conversions, so the last check for 0 prompts covers the locked and the
    // unlocked one.
    KeyringPromptCounter prompts;

    const auto whileLocked = convert();
    EXPECT_TRUE(whileLocked->errorAs<ToolFailure>()) << "it converted, or failed otherwise: " << whileLocked->errorText();
    EXPECT_EQ(whileLocked->errorText(),
              "Shop could not be turned into a folder: The keyring is locked. Unlock it, then try again.");
    EXPECT_EQ(prompts.count(), 0) << "a move asked the keyring to prompt";
    EXPECT_FALSE(LockedKeyringDaemon::isPromptPending());
    EXPECT_EQ(tests::entriesOf(shopFolder), contentBefore) << "the project was half converted";
    // Looks at the folder again, so that the next check does not rest on the layout known before
    // the attempt.
    shop->refreshLayout();
    EXPECT_TRUE(shop->layout().isRepository());
    // The registration must still be under "." and not also under "Shop"; a half-done move could
    // leave it in both places or in neither.
    EXPECT_EQ(ApiKeyStore::registrations(shopFolder, QStringLiteral(".")), std::vector{entry});
    EXPECT_TRUE(ApiKeyStore::registrations(shopFolder, QStringLiteral("Shop")).empty());
    const auto failures = analytics.client().events("project_folder_conversion_failed");
    // Ends the test here if the count is wrong, because the next line reads element 0.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].properties.value("reason"), "keyring_locked");

    LockedKeyringDaemon::unlockWithPassword();
    EXPECT_EQ(ApiKeyStore::readValue(entry, {shopFolder, QStringLiteral(".")}, std::nullopt), value)
        << "the value left its old name";

    // The same project and the same daemon, with no restart between: unlocking alone must be
    // enough for a second try.
    const auto unlocked = convert();
    ASSERT_FALSE(unlocked->error) << unlocked->errorText();
    EXPECT_EQ(unlocked->value, std::optional<QString>("Shop"));
    // README.md is no longer beside it, so the content has gone into the inner folder.
    EXPECT_EQ(tests::entriesOf(shopFolder), QStringList{"Shop"});
    EXPECT_EQ(ApiKeyStore::registrations(shopFolder, QStringLiteral("Shop")), std::vector{entry});
    EXPECT_EQ(ApiKeyStore::readValue(entry, {shopFolder, QStringLiteral("Shop")}, innerFolder), value)
        << "the app in its new folder finds no key";
    EXPECT_EQ(ApiKeyKeyring::value(item(QStringLiteral("."))), std::nullopt) << "the old item stayed";
    EXPECT_EQ(prompts.count(), 0);
    // The destructor deletes no keyring items, so the test removes the one it leaves, while the
    // real backend is still set.
    ApiKeyKeyring::remove(item(QStringLiteral("Shop")));
}

} // namespace vosk::testing
