/*
 * Tests KeychainManager over an in-memory store whose calls can be counted, made to fail or
 * interrupted by a hook, while a capturing logger records what is reported. The saves follow one
 * path: update first, add if there was no item, and update once more if the add finds that another
 * caller was quicker. Ordinary absence must stay silent, while a store failure must give one error
 * event that leaves out the secret. The last two tests leave the fixture and use the shared
 * manager and the Secret Service backend without a bus to talk to.
 */
#include "CapturingLogger.h"
#include "InMemoryKeychainBackend.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

using namespace duzudevi;
using testsupport::InMemoryKeychainBackend;
using Operation = testsupport::InMemoryKeychainBackend::Operation;

namespace {

// Both names live at namespace scope, so lambdas without captures in the tables below can use
// them.
const QString service = QStringLiteral("com.quastlerbine.quiverbox.github");
const QString key = QStringLiteral("oauth_token");

// Each test gets a fresh logger, store and manager. The store is declared before the manager
// because members are built in that order and the manager takes it; the test keeps its own pointer
// to look behind the manager's back.
class KeychainManagerTest : public ::testing::Test {
protected:
    testsupport::ScopedCapturingLogger logger;
    std::shared_ptr<InMemoryKeychainBackend> store = std::make_shared<InMemoryKeychainBackend>();
    KeychainManager manager{store};
};

// The complete set of fields a store failure is expected to log. Tests compare it as a whole, so
// an additional field, such as one carrying the value, would fail them.
LogFields failureFields(const char* action, qint32 status, const QString& error)
{
    return {{"action", action}, {"key", key}, {"service", service}, {"os_status", status}, {"error", error}};
}

} // namespace

TEST_F(KeychainManagerTest, ANeverSavedKeyRetrievesNothingAndLogsNothing)
{
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);
    // A missing item is an ordinary answer, not a failure, so nothing may be logged.
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(KeychainManagerTest, SavingTwiceUpdatesTheOneItemInPlace)
{
    EXPECT_TRUE(manager.save(service, key, "first", false));
    // The first save finds nothing to update and adds the item; this one succeeds at its update
    // and so needs no add.
    EXPECT_TRUE(manager.save(service, key, "second", true));

    EXPECT_EQ(manager.retrieve(service, key), QString("second"));
    EXPECT_EQ(store->itemCount(), 1);
    // The last argument chooses the protection, and the item was first saved with false, so the
    // update must have changed its protection along with its value.
    EXPECT_EQ(store->item(service, key)->protection, KeychainProtection::afterFirstUnlockThisDeviceOnly);
    // The second save replaced the item; it never deleted and re-added it.
    EXPECT_EQ(store->callCount(Operation::add), 1);
    EXPECT_EQ(store->callCount(Operation::remove), 0);
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(KeychainManagerTest, ValuesAreStoredAsTheirExactUtf8Bytes)
{
    // Each value could be lost in a careless conversion: a null string, characters of two and four
    // bytes, a zero byte in the middle, which is why the length 3 is given, and a leading U+FEFF
    // that has to survive as data.
    const QString values[] = {
        QString(),
        QStringLiteral("sk-ünïcødé-🔑"),
        QString::fromUtf8("a\0b", 3),
        QString(QChar(0xFEFF)) + QStringLiteral("after a byte-order mark"),
    };
    for (const QString& value : values) {
        ASSERT_TRUE(manager.save(service, key, value, false));
        EXPECT_EQ(store->item(service, key)->data, value.toUtf8());
        // A null QString equals an empty one, so the first value may come back as either, but not
        // as an empty optional.
        EXPECT_EQ(manager.retrieve(service, key), value);
    }
    EXPECT_EQ(store->item(service, key)->protection, KeychainProtection::whenUnlocked);
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(KeychainManagerTest, DeletingRemovesTheItemAndAMissingItemCountsAsGone)
{
    ASSERT_TRUE(manager.save(service, key, "token", false));
    EXPECT_TRUE(manager.deleteItem(service, key));
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);

    // The item is already gone by now, and the call still succeeds without a log entry, so callers
    // need not look before deleting.
    EXPECT_TRUE(manager.deleteItem(service, key));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(KeychainManagerTest, ItemsAreNamedByServiceAndKeyTogether)
{
    // The three items differ from one another in the service, the key or both. Were either part
    // ignored, one save would overwrite another or the deletion below would take the wrong item.
    ASSERT_TRUE(manager.save(service, key, "github", false));
    ASSERT_TRUE(manager.save("com.quastlerbine.quiverbox.chatgpt", key, "chatgpt", false));
    ASSERT_TRUE(manager.save(service, "account", "account record", false));

    EXPECT_EQ(manager.retrieve(service, key), QString("github"));
    EXPECT_EQ(manager.retrieve("com.quastlerbine.quiverbox.chatgpt", key), QString("chatgpt"));
    EXPECT_TRUE(manager.deleteItem(service, "account"));
    EXPECT_EQ(manager.retrieve(service, key), QString("github"));
}

TEST_F(KeychainManagerTest, DataThatIsNotUtf8RetrievesAsNothingWithStatusZero)
{
    // The first array needs its explicit length because it holds a zero byte; the second ends two
    // bytes into a three-byte sequence.
    for (const QByteArray& bytes : {QByteArray("\xff\xfe\x00\x41", 4), QByteArray("cut \xE2\x82")}) {
        // Cleared for each array, so the count of one event below belongs to this retrieval alone.
        logger->clear();
        store->putItem(service, key, bytes);

        EXPECT_EQ(manager.retrieve(service, key), std::nullopt);

        const auto events = logger->events();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].level, VidivLogLevel::error);
        EXPECT_EQ(events[0].message, "Keychain item retrieval failed");
        // The status is 0 because the store's read succeeded; only the conversion to text failed,
        // and there is no store message to quote.
        EXPECT_EQ(events[0].fields, failureFields("keychain_retrieve", 0, "Unknown error"));
    }
}

TEST_F(KeychainManagerTest, ALookupTellsAMissingItemFromAStoreThatCouldNotBeRead)
{
    // One staged store and the lookup it must lead to; arrange runs just before the lookup.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        KeychainLookup expected;
    };
    const std::vector<Case> cases = {
        {"missing", [] {}, {KeychainLookup::Outcome::noSuchItem, std::nullopt}},
        {"found", [&] { store->putItem(service, key, "token"); }, {KeychainLookup::Outcome::found, QString("token")}},
        {"refused",
         [&] {
             // The item is present here and in the locked case, so the outcome has to come from
             // the status of the read and not from a missing item.
             store->putItem(service, key, "token");
             store->failNext(Operation::read, KeychainStatus::failure(2, "The collection is locked."));
         },
         {KeychainLookup::Outcome::failed, std::nullopt}},
        {"locked",
         [&] {
             store->putItem(service, key, "token");
             store->failNext(Operation::read, KeychainStatus::locked());
         },
         {KeychainLookup::Outcome::locked, std::nullopt}},
        {"not UTF-8", [&] { store->putItem(service, key, QByteArray("cut \xE2\x82")); },
         {KeychainLookup::Outcome::failed, std::nullopt}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Removes what the case before left behind; in the first round there is nothing to remove,
        // and the result is ignored.
        store->remove({service, key});
        test.arrange();

        EXPECT_EQ(manager.lookup(service, key), test.expected);
    }
}

TEST_F(KeychainManagerTest, OnlyAnUnlockAsksTheStoreToUnlockAndItReadsTheItemAgain)
{
    store->putItem(service, key, "token");
    store->lock();
    EXPECT_EQ(manager.lookup(service, key).outcome, KeychainLookup::Outcome::locked);
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);
    // Both reads above met a locked store, yet neither may cause a prompt; that is left to callers
    // who ask for it through unlock().
    EXPECT_EQ(store->callCount(Operation::unlock), 0) << "a read asked for an unlock";

    // A declined unlock still reads as locked. Once accepted, the same call returns the token
    // itself, so the caller needs no second lookup.
    store->setUnlockAccepted(false);
    EXPECT_EQ(manager.unlock(service, key), (KeychainLookup{KeychainLookup::Outcome::locked, std::nullopt}));
    store->setUnlockAccepted(true);
    EXPECT_EQ(manager.unlock(service, key), (KeychainLookup{KeychainLookup::Outcome::found, QString("token")}));
    EXPECT_EQ(manager.unlock(service, QStringLiteral("never_saved")).outcome, KeychainLookup::Outcome::noSuchItem);
    // Declined, accepted and missing item make three. The last one reached the store although it
    // was already unlocked, so the manager does not skip the request.
    EXPECT_EQ(store->callCount(Operation::unlock), 3);

    store->failNext(Operation::unlock, KeychainStatus::failure(9, "No prompt could be made."));
    store->lock();
    // An unlock that fails outright gives the same outcome as a declined one; the status and its
    // message are found only in the log.
    EXPECT_EQ(manager.unlock(service, key).outcome, KeychainLookup::Outcome::locked);
    const auto events = logger->events();
    // Picked out by its message, so the check does not depend on what the reads of the locked
    // store logged before it.
    const auto failed = std::find_if(events.begin(), events.end(),
                                     [](const auto& event) { return event.message == "Keychain item unlock failed"; });
    ASSERT_NE(failed, events.end());
    EXPECT_EQ(failed->fields, failureFields("keychain_unlock", 9, "No prompt could be made."));
}

TEST_F(KeychainManagerTest, AValueThatCannotBeWrittenAsUtf8IsRefusedBeforeTheStore)
{
    // Half of a surrogate pair has no UTF-8 form. Converted without a check, it would be replaced
    // or dropped, and a different secret would be stored without notice.
    const QString loneSurrogate = QString(QChar(0xD800)) + QStringLiteral("secret");

    EXPECT_FALSE(manager.save(service, key, loneSurrogate, false));

    // A save starts with an update, so a count of zero shows that the store was not reached.
    EXPECT_EQ(store->callCount(Operation::update), 0);
    EXPECT_EQ(store->itemCount(), 0);
    const auto events = logger->events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::error);
    EXPECT_EQ(events[0].message, "Keychain save failed: could not convert value to data");
    // There is no os_status or error field, since no store call was made that could supply them.
    EXPECT_EQ(events[0].fields, (LogFields{{"action", "keychain_save"}, {"key", key}, {"service", service}}));
}

TEST_F(KeychainManagerTest, AnItemAddedByAnotherCallerMeanwhileIsUpdated)
{
    // The hook runs between the missed update and the add, which is the gap another caller can
    // slip into.
    store->setBeforeOperation(Operation::add, [this] { store->putItem(service, key, "theirs"); });

    EXPECT_TRUE(manager.save(service, key, "ours", true));

    EXPECT_EQ(manager.retrieve(service, key), QString("ours"));
    EXPECT_EQ(store->itemCount(), 1);
    // One update misses, the add meets the other caller's item, and the second update overwrites
    // it with "ours".
    EXPECT_EQ(store->callCount(Operation::update), 2);
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(KeychainManagerTest, TwoConcurrentSavesOfANewKeyBothSucceedWithOneItem)
{
    // Both saves get past their first update (no item yet) before either adds.
    std::latch bothMissedTheItem(2);
    // Each thread waits here until the other has arrived, so both have already missed the item.
    // The hook must be able to run in both threads at once, and a save that never came to its add
    // would leave the other waiting forever.
    store->setBeforeOperation(Operation::add, [&] { bothMissedTheItem.arrive_and_wait(); });

    bool firstSaved = false;
    bool secondSaved = false;
    std::thread first([&] { firstSaved = bool(manager.save(service, key, "from first", false)); });
    std::thread second([&] { secondSaved = bool(manager.save(service, key, "from second", false)); });
    // The two flags are plain bools, each written by one thread; they may be read only after both
    // joins.
    first.join();
    second.join();

    EXPECT_TRUE(firstSaved);
    EXPECT_TRUE(secondSaved);
    EXPECT_EQ(store->itemCount(), 1);
    EXPECT_EQ(store->callCount(Operation::add), 2);
    // Two updates miss, one in each thread, and the thread whose add came second makes the third.
    EXPECT_EQ(store->callCount(Operation::update), 3);
    const std::optional<QString> kept = manager.retrieve(service, key);
    // The thread that loses the add writes last, so its value stays, but scheduling decides which
    // thread that is.
    EXPECT_TRUE(kept == QString("from first") || kept == QString("from second"));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(KeychainManagerTest, EveryStoreFailureIsOneErrorEventWithoutTheValue)
{
    const QString value = QStringLiteral("ghp_never-in-a-log");
    // Despite its name this is made with failure(), not KeychainStatus::locked(), so it stands for
    // an ordinary store error.
    const KeychainStatus locked = KeychainStatus::failure(-25308, "User interaction is not allowed");
    // Has no description, which makes the manager fall back to "Unknown error" in the log.
    const KeychainStatus silent = KeychainStatus::failure(5, QString());

    // stage prepares a new store, call runs one operation on a manager over it, and the rest is
    // the result and the single event expected.
    struct Case {
        const char* name;
        std::function<void(InMemoryKeychainBackend&)> stage;
        std::function<bool(const KeychainManager&)> call;
        bool expectedResult;
        const char* message;
        LogFields fields;
    };
    const auto save = [&](const KeychainManager& m) { return bool(m.save(service, key, value, true)); };
    const Case cases[] = {
        {"retrieve fails",
         [&](InMemoryKeychainBackend& s) { s.failNext(Operation::read, locked); },
         [](const KeychainManager& m) { return m.retrieve(service, key).has_value(); }, false,
         "Keychain item retrieval failed", failureFields("keychain_retrieve", -25308, locked.message)},
        {"first update fails",
         [&](InMemoryKeychainBackend& s) {
             s.putItem(service, key, "old");
             s.failNext(Operation::update, locked);
         },
         save, false, "Keychain item update failed", failureFields("keychain_update", -25308, locked.message)},
        {"add fails without a description", [&](InMemoryKeychainBackend& s) { s.failNext(Operation::add, silent); },
         save, false, "Keychain item add failed", failureFields("keychain_save", 5, "Unknown error")},
        {"update after a concurrent insert fails",
         [&](InMemoryKeychainBackend& s) {
             // The failure is staged inside the hook so that it hits the second update. Staged
             // outside, it would be used up by the first one, and the add would not be reached.
             s.setBeforeOperation(Operation::add, [&s, locked] {
                 s.putItem(service, key, "theirs");
                 s.failNext(Operation::update, locked);
             });
         },
         save, false, "Keychain item update failed after concurrent insert",
         failureFields("keychain_update", -25308, locked.message)},
        {"update after a concurrent insert finds the item gone",
         [&](InMemoryKeychainBackend& s) {
             // The add reports a duplicate although no item was put in, so the following update
             // finds nothing, as if the other caller had deleted the item again. This relies on
             // the hook running before the add looks for a staged failure.
             s.setBeforeOperation(Operation::add, [&s] {
                 s.failNext(Operation::add, KeychainStatus::duplicateItem());
             });
         },
         save, false, "Keychain item update failed after concurrent insert",
         failureFields("keychain_update", KeychainStatus::itemNotFoundCode, KeychainStatus::itemNotFound().message)},
        {"delete fails",
         [&](InMemoryKeychainBackend& s) { s.failNext(Operation::remove, locked); },
         [](const KeychainManager& m) { return bool(m.deleteItem(service, key)); }, false, "Keychain item deletion failed",
         failureFields("keychain_delete", -25308, locked.message)},
    };

    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        logger->clear();
        // A new store for each case keeps hooks and staged failures from reaching the next; the
        // logger is shared and therefore cleared.
        auto failingStore = std::make_shared<InMemoryKeychainBackend>();
        testCase.stage(*failingStore);
        const KeychainManager failingManager(failingStore);

        EXPECT_EQ(testCase.call(failingManager), testCase.expectedResult);

        const auto events = logger->events();
        // A save can make up to three store calls, but the caller's one failure must still be one
        // event.
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].level, VidivLogLevel::error);
        EXPECT_EQ(events[0].message, testCase.message);
        EXPECT_EQ(events[0].fields, testCase.fields);
        for (const QVariant& field : events[0].fields)
            EXPECT_FALSE(field.toString().contains(value));
    }
}

TEST(KeychainManagerShared, IsOneInstanceWhoseStoreTestsCanReplace)
{
    KeychainManager& shared = KeychainManager::shared();
    EXPECT_EQ(&shared, &KeychainManager::shared());

    auto store = std::make_shared<InMemoryKeychainBackend>();
    // setBackend() hands back the store it replaces. It is kept because the shared manager
    // outlives this test, and without the restoring call at the end later users would work on this
    // test's store.
    const std::shared_ptr<KeychainBackend> previous = shared.setBackend(store);
    EXPECT_TRUE(KeychainManager::shared().save(service, key, "token", false));
    EXPECT_EQ(store->item(service, key)->data, QByteArray("token"));
    shared.setBackend(previous);
}

TEST(SecretServiceKeychainBackend, WithoutASecretServiceSavingFailsAndWritesNothingElsewhere)
{
    testsupport::ScopedCapturingLogger logger;
    // Starts empty and becomes HOME below, so a secret written to a file there as a fallback would
    // show up.
    testsupport::TemporaryFolder home;
    // A session bus that is not there, so no Secret Service can answer.
    const testsupport::ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                                     "unix:path=" + QFile::encodeName(home.filePath("no-bus")));
    const testsupport::ScopedEnvironmentVariable homeFolder("HOME", QFile::encodeName(home.path()));
    // Created after both variables are set, so that the backend cannot pick up the real bus or
    // home folder while it is built.
    const KeychainManager manager(std::make_shared<SecretServiceKeychainBackend>());

    EXPECT_FALSE(manager.save(service, key, "ghp_never-in-a-file", true));
    EXPECT_EQ(manager.retrieve(service, key), std::nullopt);

    // Hidden entries are included because a fallback file could well start with a dot; "." and
    // ".." are left out, or the folder would never count as empty.
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const auto events = logger->events();
    // One event for the save and one for the retrieval: the save stops at its failed update and
    // does not go on to an add.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].message, "Keychain item update failed");
    EXPECT_EQ(events[0].field("action"), "keychain_update");
    // The wording comes from outside the manager, so only its presence is checked.
    EXPECT_FALSE(events[0].field("error").isEmpty());
    EXPECT_EQ(events[1].message, "Keychain item retrieval failed");
    for (const testsupport::CapturedEvent& event : events) {
        for (const QVariant& field : event.fields)
            EXPECT_FALSE(field.toString().contains("ghp_"));
    }
}
