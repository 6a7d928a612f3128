/*
 * Checks the record of messages delivered during a turn, kept in one steers.json per chat. Each
 * delivery is built by recordDelivered and applied through save, and deliveredSteers finds it
 * again by the time of the history entry it follows. Several tests open another ChatSteers on the
 * same folder to see what reached the disk, while lookups on the same object also show marks that
 * could not be written. The failure tests check two promises: old content is never overwritten
 * unless it was moved aside first, and a failed save does not hide the messages.
 */
#include "Core/ChatSession/ChatSteers.h"

#include "Json/JsonText.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;

class ChatSteersTests : public ::testing::Test {
protected:
    // Every call makes a new ID, so two steers with equal text are still different messages. Reuse
    // the returned value to test duplicates.
    static ChatSteer steer(const QString& text, double sentAt = 800000000.5)
    {
        return {QUuid::createUuid(), text, Date::fromSecondsSinceReference(sentAt)};
    }
    static std::vector<QString> texts(const std::vector<ChatSteer>& steers)
    {
        std::vector<QString> found;
        for (const ChatSteer& each : steers)
            found.push_back(each.text);
        return found;
    }
    // The delivery time is fixed so that the written file can be compared byte for byte.
    void deliver(ChatSteers& store, std::vector<ChatSteer> steers, double afterEntryAt = entryTime)
    {
        store.save(chatID, ChatSteers::recordDelivered(std::move(steers), Date::fromSecondsSinceReference(afterEntryAt),
                                                       Date::fromSecondsSinceReference(800000100.125)));
    }
    QString steersFile() const { return chats.filePath(chatID + "/steers.json"); }
    // Folders are listed too, because what is set aside can itself be a folder.
    QStringList filesInChatFolder() const { return QDir(chats.filePath(chatID)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    // Quarters, halves and eighths are exact in binary, so these times can be written as JSON and
    // read back without rounding.
    static constexpr double entryTime = 800000050.25;
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder chats;
    QString chatID = QStringLiteral("chat-1");
    ChatSteers store{chats.path()};
};

TEST_F(ChatSteersTests, WritesNothingUntilTheFirstDeliveryThenTheWholeRecordCompact)
{
    EXPECT_TRUE(store.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime)).empty());
    EXPECT_FALSE(chats.exists(chatID)) << "reading creates nothing";

    // The ID is fixed because the file is compared as a whole. It is given in lower case here and
    // written in upper case.
    const ChatSteer first{QUuid::fromString(QStringLiteral("6f1c7a4e-0b2d-4c3e-9a8f-1d2e3f4a5b6c")), "use tabs",
                          Date::fromSecondsSinceReference(800000000.5)};
    deliver(store, {first});
    // The exact bytes matter: no spaces, keys in alphabetical order and times as plain seconds
    // since the reference date.
    EXPECT_EQ(chats.readFile(chatID + "/steers.json"),
              R"({"marks":[{"afterEntryAt":800000050.25,"deliveredAt":800000100.125,"steer":{"id":"6F1C7A4E-0B2D-4C3E-9A8F-1D2E3F4A5B6C","sentAt":800000000.5,"text":"use tabs"}}]})");

    ChatSteers relaunched(chats.path());
    EXPECT_EQ(relaunched.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime)), std::vector<ChatSteer>{first});
}

TEST_F(ChatSteersTests, EachMessageIsRecordedOnceAndMessagesDeliveredTogetherKeepTheirOrder)
{
    const ChatSteer first = steer("first");
    const ChatSteer second = steer("second");
    // One message appears twice in a single delivery, and the other is delivered again under a
    // later entry. Neither may add a mark.
    deliver(store, {first, second, first});
    deliver(store, {second}, entryTime + 60);
    EXPECT_EQ(texts(store.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime))),
              (std::vector<QString>{"first", "second"}));
    EXPECT_TRUE(store.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime + 60)).empty())
        << "already delivered under the earlier entry";
    // The marks in the file are counted directly, since a lookup for one entry could miss a
    // duplicate filed under another.
    EXPECT_EQ(duzudevi::JsonText::parse(chats.readFile(chatID + "/steers.json"))["marks"].size(), 2u);
}

TEST_F(ChatSteersTests, AMarkBelongsToAnEntryLessThanAMillisecondFromItsTime)
{
    deliver(store, {steer("near")});
    // Offsets on both sides of the limit are tried. Near 800000000 a double steps by about
    // 0.0000001, far less than the 0.0001 between each offset and the limit, so rounding can't
    // change the result.
    const struct {
        double offset;
        bool shown;
    } cases[] = {{0, true}, {0.0009, true}, {-0.0009, true}, {0.0011, false}, {-0.0011, false}, {0.5, false}};
    for (const auto& each : cases)
        EXPECT_EQ(store.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime + each.offset)).size(),
                  each.shown ? 1u : 0u)
            << each.offset;
}

TEST_F(ChatSteersTests, AFileThatDoesNotDecodeShowsNothingAndIsSetAsideBeforeTheFirstSave)
{
    // In order: JSON that breaks off, an object without marks, a mark without deliveredAt and a
    // mark whose ID is not a UUID. A single bad mark makes the whole file count as undecodable.
    const QByteArray damaged[] = {
        "{\"marks\":[",
        R"({"steers":[]})",
        R"({"marks":[{"afterEntryAt":1,"steer":{"id":"6F1C7A4E-0B2D-4C3E-9A8F-1D2E3F4A5B6C","text":"a","sentAt":1}}]})",
        R"({"marks":[{"afterEntryAt":1,"deliveredAt":2,"steer":{"id":"not-a-uuid","text":"a","sentAt":1}}]})",
    };
    for (const QByteArray& content : damaged) {
        testsupport::TemporaryFolder folder;
        folder.writeFile(chatID + "/steers.json", content);
        ChatSteers fresh(folder.path());
        EXPECT_TRUE(fresh.deliveredSteers(chatID, Date::fromSecondsSinceReference(1)).empty()) << content.toStdString();
        // Saving over content that did not decode would lose it, so the save has to move the old
        // file away before it writes the new one.
        fresh.save(chatID, ChatSteers::recordDelivered({steer("kept")}, Date::fromSecondsSinceReference(1),
                                                       Date::fromSecondsSinceReference(2)));

        // The name contains a time stamp, so it is matched by pattern.
        const QStringList setAside = QDir(folder.filePath(chatID)).entryList({"steers.unreadable-*.json"});
        ASSERT_EQ(setAside.size(), 1) << content.toStdString();
        EXPECT_EQ(folder.readFile(chatID + "/" + setAside[0]), content) << "the old marks are kept";
        EXPECT_EQ(ChatSteers(folder.path()).deliveredSteers(chatID, Date::fromSecondsSinceReference(1)).size(), 1u);
    }
    const auto logged = logger->eventsWithAction(QStringLiteral("set_aside_chat_steers"));
    // The logger is shared by all rounds of the loop: four damaged files, one event each.
    ASSERT_EQ(logged.size(), 4);
    EXPECT_EQ(logged[0].field("chat_id"), chatID);
}

TEST_F(ChatSteersTests, AFileThatCannotBeReadIsSetAsideToo)
{
    // A folder in the file's place can't be read as a file but can still be renamed, so this needs
    // no change of permissions.
    chats.makeFolder(chatID + "/steers.json");
    EXPECT_TRUE(store.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime)).empty());
    deliver(store, {steer("after")});
    // The renamed folder and the newly written file.
    EXPECT_EQ(filesInChatFolder().size(), 2);
    EXPECT_EQ(texts(ChatSteers(chats.path()).deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime))),
              std::vector<QString>{"after"});
}

TEST_F(ChatSteersTests, AnUnreadableFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    chats.writeFile(chatID + "/steers.json", "{damaged");
    // Every name the file could be moved to in the next minute is taken.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    // Starting one second early and covering 61 seconds leaves room for the clock to move on while
    // the files are being written.
    for (int second = -1; second < 60; ++second) {
        const QString stamp = start.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (int attempt = 1; attempt <= 10; ++attempt) {
            // The first name for a second has no number and later ones end in -2 to -10, so ten
            // names are taken for each second.
            const QString number = attempt > 1 ? "-" + QString::number(attempt) : QString();
            chats.writeFile(chatID + "/steers.unreadable-" + stamp + number + ".json", "taken");
        }
    }
    deliver(store, {steer("waiting")});
    EXPECT_EQ(chats.readFile(chatID + "/steers.json"), "{damaged");
    // The save was given up to protect the old file, but this store still shows the message from
    // memory.
    EXPECT_EQ(texts(store.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime))),
              std::vector<QString>{"waiting"});
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("save_chat_steers")).size(), 1);
}

TEST_F(ChatSteersTests, AFailedWriteIsLoggedEachTimeAndTheMessagesStayVisible)
{
    // A plain file where the folder should be makes every write below it fail, whatever rights the
    // test runs with.
    const QString blocked = chats.writeFile("not-a-folder", "a file where the chats folder should be");
    ChatSteers unwritable(blocked);
    unwritable.save(chatID, ChatSteers::recordDelivered({steer("one")}, Date::fromSecondsSinceReference(entryTime),
                                                        Date::fromSecondsSinceReference(entryTime)));
    unwritable.save(chatID, ChatSteers::recordDelivered({steer("two")}, Date::fromSecondsSinceReference(entryTime),
                                                        Date::fromSecondsSinceReference(entryTime)));
    // The second save builds on the first one's marks although neither reached the disk.
    EXPECT_EQ(texts(unwritable.deliveredSteers(chatID, Date::fromSecondsSinceReference(entryTime))),
              (std::vector<QString>{"one", "two"}));
    const auto logged = logger->eventsWithAction(QStringLiteral("save_chat_steers"));
    // One event per failed save: an earlier failure does not silence the next.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].message, QStringLiteral("A chat's steering marks could not be saved"));
    EXPECT_EQ(logged[0].field("chat_id"), chatID);
    EXPECT_FALSE(logged[0].field("error").isEmpty());
}

} // namespace
} // namespace vosk::testing
