#include "Storage/ChatStorageTesting.h"
#include "Storage/StateFileTesting.h"

#include "Json/JsonText.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"

#include <functional>

using namespace duzudevi;
using namespace chatstoragetesting;
using namespace statefiletesting;

namespace {

// Every store's state files, each with content that decodes and a read and a
// write through its store. One store object per file lives as long as the
// test, so that what a read found is there for the next write.
class StateFilePolicyTest : public ChatStorageTest {
protected:
    struct StoredFile {
        QString name;
        // The file's folder, relative to the temporary folder.
        QString location;
        QByteArray content;
        std::function<void()> read;
        std::function<void()> write;
        // The project stores read the file again as part of every write, so a
        // failed read is not what their next write goes by.
        bool readsAgainBeforeEachWrite = false;

        QString relativePath() const { return location + '/' + name; }
    };

    std::vector<StoredFile> storedFiles()
    {
        const QString chatFolder = "Tarnwick/ZRChats/chat";
        return {
            {"thread.json", chatFolder, JsonText::pretty(makeThread("chat", 1).toJson()),
             [this] { EXPECT_EQ(chats->loadThread("chat"), std::nullopt); },
             [this] { chats->saveThread(makeThread("chat", 2)); }},
            {"history.json", chatFolder, historyText(historyOf(3, "stored")),
             [this] { EXPECT_TRUE(chats->loadConversationHistory("chat").empty()); },
             [this] {
                 chats->saveConversationHistory(historyOf(1, "newer"), "chat");
                 chats->waitForPendingWrites();
             }},
            {"resumable.json", chatFolder, JsonText::pretty(makeRequest("stored").toJson()),
             [this] { EXPECT_EQ(chats->loadResumableChatRequest("chat"), std::nullopt); },
             [this] {
                 // A deletion replaces the file with nothing.
                 chats->saveResumableChatRequest(std::nullopt, "chat");
                 chats->waitForPendingWrites();
             }},
            {"project-locations.json", "Tarnwick/ZRMeta", R"({"locations":[{"id":"L1","path":"/somewhere","addedAt":5}]})",
             [this] { EXPECT_TRUE(locations.allLocations().empty()); },
             [this] { locations.registerFolder(folder.filePath("Added"), "L2"); }, true},
            {"project.json", "Tarnwick/ZRMeta/Alpha", JsonText::pretty(encodeJson(ProjectMetadata::make("ID-1", at(5)))),
             [] {
                 try {
                     EXPECT_EQ(projectStore().loadExistingMetadata(), std::nullopt);
                 } catch (const FileSystemError&) {
                     // The read failed: the caller is told, and nothing is made.
                 }
             },
             [] { projectStore().save(ProjectMetadata::make("ID-2", at(6))); }, true},
        };
    }

    static QByteArray historyText(const std::vector<ConversationEntry>& history)
    {
        Json array = Json::array();
        for (const ConversationEntry& entry : history)
            array.push_back(entry.toJson());
        return JsonText::pretty(array);
    }

    QStringList setAsideCopies(const StoredFile& file) const
    {
        return setAsideNames(folder.filePath(file.location), file.name);
    }

    bool loggedError(const QString& error) const
    {
        const auto events = logger->events();
        return std::any_of(events.begin(), events.end(),
                           [&](const testsupport::CapturedEvent& event) { return event.field("error") == error; });
    }

    // A new one for every use, as the projects manager makes them.
    static ProjectStateStore projectStore() { return ProjectStateStore("Alpha", std::nullopt, &openForTests); }

    std::shared_ptr<ChatStateStore> chats = std::make_shared<ChatStateStore>(chatsFolder(), &openForTests);
    ProjectLocations locations{folder.filePath("Tarnwick/ZRMeta/project-locations.json"), &openForTests};
};

} // namespace

TEST_F(StateFilePolicyTest, AnOpenFailingWithTooManyOpenFilesMovesNothingAsideAndKeepsEveryFile)
{
    for (const StoredFile& file : storedFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        folder.writeFile(file.relativePath(), file.content);
        logger->clear();
        {
            DescriptorsRunOut runOut;
            file.read();
            file.write();
        }
        EXPECT_TRUE(loggedError(qt_error_string(EMFILE))) << "the failed open is reported";
        if (!file.readsAgainBeforeEachWrite) {
            // With descriptors to spare again, the store still does not know
            // what the file holds, so it leaves it alone.
            file.write();
        }
        EXPECT_TRUE(setAsideCopies(file).isEmpty());
        EXPECT_EQ(folder.readFile(file.relativePath()), file.content);
    }
}

TEST_F(StateFilePolicyTest, DamagedContentIsSetAsideOnlyWhenAWriteReplacesIt)
{
    const QByteArray damaged = "{\"cut off";
    for (const StoredFile& file : storedFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        folder.writeFile(file.relativePath(), damaged);

        file.read();
        file.read();
        EXPECT_TRUE(setAsideCopies(file).isEmpty()) << "reading moves nothing";
        EXPECT_EQ(folder.readFile(file.relativePath()), damaged);

        file.write();
        const QStringList aside = setAsideCopies(file);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(folder.readFile(file.location + '/' + aside.front()), damaged);
        if (folder.exists(file.relativePath())) {
            EXPECT_NO_THROW(JsonText::parse(folder.readFile(file.relativePath()))) << "the write's own content is in place";
        }
    }
}

TEST_F(StateFilePolicyTest, AFileKeptAfterAFailedReadIsWrittenAgainOnceItReads)
{
    folder.writeFile("Tarnwick/ZRChats/chat/history.json", historyText(historyOf(2, "stored")));
    {
        DescriptorsRunOut runOut;
        EXPECT_TRUE(chats->loadConversationHistory("chat").empty());
    }
    ASSERT_EQ(chats->loadConversationHistory("chat"), historyOf(2, "stored")) << "the file was kept whole";
    chats->saveConversationHistory(historyOf(3, "newer"), "chat");
    chats->waitForPendingWrites();
    EXPECT_EQ(makeStore()->loadConversationHistory("chat"), historyOf(3, "newer"));
    EXPECT_TRUE(setAsideNames(chatPath("chat"), "history.json").isEmpty());
}
