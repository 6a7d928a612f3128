/*
 * Exercises ChatStateStore against real files in a test folder, checking returned values, files on
 * disk and logged events together. Thread saves report their result at once, while history and
 * request saves are queued, so tests call waitForPendingWrites() before they look at the disk.
 * Where a test must prove what reached the disk, it reads through a second makeStore(), which
 * shares no queue with the first. Two tests start this same binary again as a child process that
 * runs a DISABLED_ test, pass it the chats folder in an environment variable, and inspect the
 * files after the child was killed or has exited.
 */
#include "Storage/ChatStorageTesting.h"
#include "Storage/StateFileTesting.h"

#include "Conversation/LossyConversationEntries.h"
#include "Json/JsonText.h"
#include "Storage/StateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include "RunTask.h"

#include <map>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

using namespace duzudevi;
using namespace chatstoragetesting;
using namespace statefiletesting;

namespace {

// Gives these tests a suite name of their own. The two child suites use plain TEST without this
// fixture, because their folder comes from the parent process through the environment.
class ChatStateStoreTest : public ChatStorageTest { };

// Hidden and system entries are included so that a stray dot file or a dangling link also shows up
// in the checks. The pattern is a QDir wildcard such as "history.json.*", and a folder that does
// not exist gives an empty list.
QStringList entryNames(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Counts the times a file name appears in a folder by rename or creation,
// which is how an atomic write lands.
class FileArrivalCounter {
public:
    // The folder must already exist, since inotify watches an existing path, and only arrivals
    // after construction are counted. IN_NONBLOCK lets count() drain the queue and return instead
    // of waiting for another event.
    FileArrivalCounter(const QString& folder, QString name)
        : m_name(std::move(name))
        , m_descriptor(inotify_init1(IN_NONBLOCK))
    {
        // A rename is reported under its new name, so a temporary file created first under another
        // name does not match m_name, and one atomic write adds one to the count.
        inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~FileArrivalCounter() { ::close(m_descriptor); }

    // Drains the events that are waiting and returns the total since construction, not since the
    // last call, because m_count is kept between calls.
    int count()
    {
        // The kernel fills this buffer with inotify_event records that are read in place through a
        // cast, so it needs the alignment of that type.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
            // With a non-blocking descriptor an empty queue makes read() return -1, which is the
            // normal way out of the loop.
            if (length <= 0)
                return m_count;
            for (char* cursor = buffer; cursor < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(cursor);
                // The name is padded with null bytes and len includes that padding, so the name is
                // read up to its first null instead of by len. Events about the watched folder
                // itself have a len of 0 and carry no name.
                if (event->len > 0 && QString::fromUtf8(event->name) == m_name)
                    ++m_count;
                // Records vary in length. For "history.json" the name with its null takes 13
                // bytes, padded to 16, so the cursor moves 16 + 16 = 32 bytes to the next record.
                cursor += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    QString m_name;
    int m_descriptor;
    int m_count = 0;
};

} // namespace

// Threads are saved as C, B, A so that the order of saving cannot produce the expected result. A
// and B tie at 100 and keep the listing order, and C at 300 comes last.
TEST_F(ChatStateStoreTest, ListsOnlyChatFoldersWithThreadFilesOldestFirst)
{
    auto store = makeStore();
    EXPECT_TRUE(store->loadThreads().empty());
    EXPECT_TRUE(logger->events().isEmpty()) << "a missing chats folder lists silently";

    ASSERT_TRUE(store->saveThread(makeThread("C", 300)));
    ASSERT_TRUE(store->saveThread(makeThread("B", 100)));
    ASSERT_TRUE(store->saveThread(makeThread("A", 100)));
    // This thread file is valid and has the earliest date, so a listing that took hidden folders
    // would put it first. The next two entries cover a folder without a thread file and a plain
    // file among the chat folders.
    folder.writeFile("Tarnwick/ZRChats/.hidden/thread.json", JsonText::pretty(makeThread(".hidden", 1).toJson()));
    folder.makeFolder("Tarnwick/ZRChats/no-thread-file");
    folder.writeFile("Tarnwick/ZRChats/plain-file", "{}");

    std::vector<QString> ids;
    for (const ChatThread& thread : store->loadThreads())
        ids.push_back(thread.id);
    EXPECT_EQ(ids, (std::vector<QString>{"A", "B", "C"})) << "equal dates keep the listing order";
    EXPECT_EQ(store->loadThread("C"), makeThread("C", 300));
    EXPECT_TRUE(folder.readFile("Tarnwick/ZRChats/C/thread.json").contains('\n')) << "written pretty-printed";
}

// Ids and attachment names become path components, so one that is empty, is a dot name, or holds a
// slash or a null character must be refused before a path is built from it.
TEST_F(ChatStateStoreTest, RefusesIdsAndNamesThatAreNotPlainComponents)
{
    auto store = makeStore();
    folder.writeFile("Tarnwick/ZRChats/keep/thread.json", JsonText::pretty(makeThread("keep", 1).toJson()));
    folder.writeFile("Tarnwick/outside.txt", "outside");

    // The last id is built with an explicit length of 3 so that the null between "a" and "b" stays
    // in the string.
    for (const QString& id : {QString(), QString("."), QString(".."), QString("a/b"), QString("../Tarnwick"),
                              QString::fromUtf16(u"a\0b", 3)}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(store->threadDirectory(id), std::nullopt);
        EXPECT_FALSE(store->saveThread(makeThread(id, 1)));
        EXPECT_FALSE(store->deleteThread(id));
        // These two saves return nothing, so a refusal shows only in the folder checks after
        // waitForPendingWrites().
        store->saveConversationHistory(historyOf(1, "x"), id);
        store->saveResumableChatRequest(makeRequest("r"), id);
        EXPECT_EQ(store->saveUserImageAttachment(QImage(8, 8, QImage::Format_RGB32), id), std::nullopt);
        EXPECT_TRUE(store->loadConversationHistory(id).empty());
    }
    store->waitForPendingWrites();
    EXPECT_TRUE(folder.exists("Tarnwick/ZRChats/keep/thread.json"));
    EXPECT_EQ(folder.readFile("Tarnwick/outside.txt"), "outside");
    // The two expected entries are the chats folder and outside.txt; a third would mean that some
    // id had led a write out of the chats folder.
    EXPECT_EQ(entryNames(folder.filePath("Tarnwick"), "*").size(), 2) << "nothing was written beside the chats folder";

    // A thread file naming such an id does not list: its folder would be built from the id.
    folder.writeFile("Tarnwick/ZRChats/evil/thread.json", JsonText::pretty(makeThread("..", 2).toJson()));
    ASSERT_EQ(store->loadThreads().size(), 1u);
    // The folder name "evil" is acceptable by itself; the id inside the file is what keeps the
    // chat out of the list, and that is logged once for the one listing above.
    EXPECT_EQ(eventsWithMessage("Chat state file names a chat id that is not a plain folder name").size(), 1);

    for (const QString& name : {QString("../thread.json"), QString(".."), QString("a/b.jpg"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(store->attachmentURL(name, "keep"), std::nullopt);
        EXPECT_EQ(store->attachmentData(name, "keep"), std::nullopt);
        EXPECT_FALSE(store->writeAttachmentData("bytes", name, "keep"));
    }
    // A plain name gives a path even though no such attachment was written, so this call checks
    // the name and not the file.
    EXPECT_EQ(store->attachmentURL("image_A.jpg", "keep"), chatPath("keep", "attachments/image_A.jpg"));
}

TEST_F(ChatStateStoreTest, UndecodableThreadFileHidesItsChatAndStaysInPlace)
{
    auto store = makeStore();
    ASSERT_TRUE(store->saveThread(makeThread("good", 1)));
    // This is well-formed JSON with a number where the title belongs, so it parses as text and
    // fails only when decoded as a thread.
    const QByteArray broken = "{\"id\": \"broken\", \"title\": 3}";
    folder.writeFile("Tarnwick/ZRChats/broken/thread.json", broken);
    folder.writeFile("Tarnwick/ZRChats/broken/history.json", "[]");

    const std::vector<ChatThread> threads = store->loadThreads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.front().id, "good");

    const auto decoding = logger->eventsWithAction("load_thread");
    // One listing must log one warning. The later loadThread() follows a successful save, so it
    // finds a file that decodes.
    ASSERT_EQ(decoding.size(), 1);
    EXPECT_EQ(decoding.front().message, "Chat state file could not be decoded");
    EXPECT_EQ(decoding.front().level, VidivLogLevel::warning);
    EXPECT_EQ(decoding.front().field("path"), chatPath("broken", "thread.json"));
    EXPECT_EQ(decoding.front().fields.value("byte_count").toLongLong(), broken.size());
    EXPECT_FALSE(decoding.front().field("error").isEmpty());

    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/broken/thread.json"), broken) << "a read moves nothing";
    EXPECT_TRUE(setAsideNames(chatPath("broken"), "thread.json").isEmpty());
    EXPECT_TRUE(folder.exists("Tarnwick/ZRChats/broken/history.json")) << "the folder stays";

    // Only a write over it sets the damaged content aside, under a stamped name.
    ASSERT_TRUE(store->saveThread(makeThread("broken", 2)));
    const QStringList aside = setAsideNames(chatPath("broken"), "thread.json");
    ASSERT_EQ(aside.size(), 1);
    // The stamp is eight digits, a T, six digits and a Z, as in 20260101T000000Z.
    EXPECT_TRUE(QRegularExpression("^thread\\.json\\.unreadable-\\d{8}T\\d{6}Z$").match(aside.front()).hasMatch());
    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/broken/" + aside.front()), broken);
    const auto setAside = eventsWithMessage("Undecodable state file set aside");
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(setAside.front().field("action"), "save_thread");
    EXPECT_EQ(setAside.front().field("set_aside_path"), chatPath("broken", aside.front()));
    EXPECT_EQ(store->loadThread("broken"), makeThread("broken", 2));
}

// A queued save is replaced by a later one for the same file, yet a load must return the newest
// value even when it has not reached the disk.
TEST_F(ChatStateStoreTest, BurstOfSavesCoalescesAndReadersSeeTheirOwnWrites)
{
    auto store = makeStore();
    ASSERT_TRUE(store->saveThread(makeThread("burst", 1)));
    // Created after saveThread(), which makes the chat folder that the watch needs, and before the
    // first history save, so that no write is missed.
    FileArrivalCounter arrivals(chatPath("burst"), "history.json");

    constexpr int saves = 200;
    std::vector<std::vector<ConversationEntry>> versions;
    // The versions are built ahead of time so that the loop below spends its time on saves and
    // loads, and new saves arrive faster than the files can be written.
    for (int version = 0; version < saves; ++version)
        versions.push_back(historyOf(400, QStringLiteral("v%1").arg(version), 64));

    for (int version = 0; version < saves; ++version) {
        store->saveConversationHistory(versions[size_t(version)], "burst");
        ASSERT_EQ(store->loadConversationHistory("burst"), versions[size_t(version)]) << "version " << version;
    }
    store->waitForPendingWrites();

    // A new store has no queued value to answer from, so this load shows what the file holds.
    EXPECT_EQ(makeStore()->loadConversationHistory("burst"), versions.back()) << "the last value wins on disk";
    const int writes = arrivals.count();
    EXPECT_GE(writes, 1);
    // With 200 saves the limit is 50 writes; writing each save separately would give 200 arrivals.
    EXPECT_LT(writes, saves / 4) << "saves that were replaced before the drain picked them up are never written";
}

TEST_F(ChatStateStoreTest, QueuedDeletionOfTheRequestWinsAndFilesHaveTheirForms)
{
    auto store = makeStore();
    store->saveResumableChatRequest(makeRequest("r1"), "chat");
    store->waitForPendingWrites();
    const QByteArray text = folder.readFile("Tarnwick/ZRChats/chat/resumable.json");
    EXPECT_TRUE(text.contains('\n'));
    EXPECT_LT(text.indexOf("\"attachmentFilenames\""), text.indexOf("\"conversationHistory\""));
    EXPECT_LT(text.indexOf("\"conversationHistory\""), text.indexOf("\"createdAt\""));
    EXPECT_LT(text.indexOf("\"id\""), text.indexOf("\"serverUserPrompt\"")) << "keys sorted";
    // Requests are compared by their JSON form, here after a round trip through the file by a
    // separate store.
    EXPECT_EQ(jsonOf(makeStore()->loadResumableChatRequest("chat")), jsonOf(makeRequest("r1")));

    store->saveResumableChatRequest(makeRequest("r2", true), "chat");
    // std::nullopt stands for deletion and replaces the queued "r2", so whichever of the two the
    // writer picks up, the file must end up gone.
    store->saveResumableChatRequest(std::nullopt, "chat");
    EXPECT_EQ(store->loadResumableChatRequest("chat"), std::nullopt) << "a queued deletion reads as absent at once";
    store->waitForPendingWrites();
    EXPECT_FALSE(folder.exists("Tarnwick/ZRChats/chat/resumable.json"));
    store->saveResumableChatRequest(std::nullopt, "chat");
    store->waitForPendingWrites();
    // The logger has not been cleared, so this covers the whole test, including the deletion of a
    // file that was already gone.
    EXPECT_TRUE(logger->events().isEmpty()) << "a missing file counts as deleted";
}

// A load of a damaged file reports it and gives an empty result without touching the file. The
// bytes are moved aside only when a save or a deletion is about to take the file's place.
TEST_F(ChatStateStoreTest, UndecodableFilesAreSetAsideOnlyWhenASaveReplacesThem)
{
    auto store = makeStore();
    folder.writeFile("Tarnwick/ZRChats/bad/history.json", "not json at all");
    folder.writeFile("Tarnwick/ZRChats/bad/resumable.json", "{\"id\": 1}");
    EXPECT_TRUE(store->loadConversationHistory("bad").empty());
    EXPECT_EQ(store->loadResumableChatRequest("bad"), std::nullopt);

    const auto historyEvents = logger->eventsWithAction("load_conversation_history");
    ASSERT_EQ(historyEvents.size(), 1);
    EXPECT_EQ(historyEvents.front().message, "Existing conversation history file could not be decoded");
    EXPECT_EQ(historyEvents.front().level, VidivLogLevel::error);
    // "not json at all" is 15 bytes long.
    EXPECT_EQ(historyEvents.front().fields.value("byte_count").toLongLong(), 15);
    const auto requestEvents = logger->eventsWithAction("load_resumable_chat_request");
    ASSERT_EQ(requestEvents.size(), 1);
    EXPECT_EQ(requestEvents.front().message, "Existing resumable chat request file could not be read or decoded");
    EXPECT_EQ(requestEvents.front().level, VidivLogLevel::warning);
    // The request event carries exactly these two fields, unlike the history event, which also
    // gives the byte count.
    EXPECT_EQ(requestEvents.front().fields.keys(), (QStringList{"action", "path"}));

    EXPECT_TRUE(entryNames(chatPath("bad"), "*.unreadable-*").isEmpty()) << "reads move nothing";

    store->saveConversationHistory(historyOf(1, "fresh"), "bad");
    store->waitForPendingWrites();
    EXPECT_EQ(makeStore()->loadConversationHistory("bad"), historyOf(1, "fresh"));
    const QStringList aside = setAsideNames(chatPath("bad"), "history.json");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/bad/" + aside.front()), "not json at all");
    // Setting aside is done file by file: writing the history must not move the damaged request
    // beside it.
    EXPECT_TRUE(setAsideNames(chatPath("bad"), "resumable.json").isEmpty()) << "the request was not written yet";

    // Deleting a request that did not decode sets it aside rather than destroy it.
    store->saveResumableChatRequest(std::nullopt, "bad");
    store->waitForPendingWrites();
    EXPECT_FALSE(folder.exists("Tarnwick/ZRChats/bad/resumable.json"));
    const QStringList requestAside = setAsideNames(chatPath("bad"), "resumable.json");
    ASSERT_EQ(requestAside.size(), 1);
    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/bad/" + requestAside.front()), "{\"id\": 1}");
}

// Read entry by entry, a history decodes as its whole text decoded at once
// does: the same entries, unknown ones kept, or the same failure naming the
// same place, whichever parser reads the text.
TEST_F(ChatStateStoreTest, HistoryReadEntryByEntryDecodesAsTheWholeText)
{
    // One valid entry in compact form is the building block for the arrays below, so each text
    // differs from a good history in just the part under test.
    const QByteArray prompt = JsonText::compact(historyOf(1, "p").front().toJson());
    const std::vector<QByteArray> texts = {
        "[" + prompt + "," + prompt + "]",
        "[]",
        // An integer past 64 bits, which only the careful reader reads.
        "[" + prompt + R"(,{"type":"hologram","timestamp":2.5,"big":18446744073709551616}])",
        "[" + prompt + R"(,{"type":"hologram","timestamp":2.5}, )" + prompt + "]",
        "[" + prompt + R"(,{"type":"userPrompt","timestamp":3}])",
        R"({"entries":[]})",
        "[1]",
        "[" + prompt + ",",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Cleared for each text, so that the event count below belongs to this load alone.
        logger->clear();
        folder.writeFile("Tarnwick/ZRChats/chat/history.json", text);
        // This load stands outside the try block: the store must turn a decoding failure into an
        // empty history and an event, so an exception from it would fail the test.
        const std::vector<ConversationEntry> read = makeStore()->loadConversationHistory("chat");
        const auto events = logger->eventsWithAction("load_conversation_history");
        // Decoding the whole text serves as the reference and picks the branch. If it succeeds,
        // the store must return equal entries and log nothing; if it throws, the store must log
        // the same error message.
        try {
            // Unknown entries keep the text they stand as in the file.
            std::vector<ConversationEntry> whole = LossyConversationEntries::fromJson(JsonText::parse(text)).entries;
            LossyConversationEntries::keepSourceTexts(whole, text);
            EXPECT_EQ(read, whole);
            EXPECT_TRUE(events.isEmpty());
        } catch (const JsonDecodeError& error) {
            EXPECT_TRUE(read.empty());
            ASSERT_EQ(events.size(), 1);
            EXPECT_EQ(events.front().fields.value("error").toString(), error.message());
        }
    }
}

// Unreadable differs from undecodable. Content that was read but does not decode is set aside and
// replaced, while content that cannot be read at all makes the save give up and leave the path
// alone.
TEST_F(ChatStateStoreTest, HistoryThatCannotBeReadIsKeptAndNotWrittenOver)
{
    auto store = makeStore();
    // A folder where the file should be cannot be read as a file, even by root.
    folder.makeFolder("Tarnwick/ZRChats/chat/history.json");
    folder.writeFile("Tarnwick/ZRChats/chat/history.json/inside", "kept");
    EXPECT_TRUE(store->loadConversationHistory("chat").empty());
    const auto events = logger->eventsWithAction("load_conversation_history");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().message, "Failed to read existing conversation history file");
    EXPECT_EQ(events.front().field("error"), qt_error_string(EISDIR));

    store->saveConversationHistory(historyOf(1, "new"), "chat");
    store->waitForPendingWrites();
    const auto refused = logger->eventsWithAction("save_conversation_history");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.front().message, "Failed to write chat state file");
    EXPECT_EQ(refused.front().field("error"), "The existing file could not be read, so it is left as it is");
    EXPECT_TRUE(setAsideNames(chatPath("chat"), "history.json").isEmpty());
    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/chat/history.json/inside"), "kept");
}

TEST_F(ChatStateStoreTest, DeletingAChatDropsItsQueuedAndLaterWrites)
{
    auto store = makeStore();
    ASSERT_TRUE(store->saveThread(makeThread("gone", 1)));
    // A large history makes it likely that its write is still queued or under way when the
    // deletion arrives. The deletion must leave no folder behind in either case.
    store->saveConversationHistory(historyOf(300, "late", 200), "gone");
    store->saveResumableChatRequest(makeRequest("r"), "gone");
    EXPECT_TRUE(store->deleteThread("gone"));
    EXPECT_FALSE(folder.exists("Tarnwick/ZRChats/gone"));

    // A request still running keeps saving through the model it holds.
    store->saveResumableChatRequest(makeRequest("r2"), "gone");
    // The store keeps refusing a deleted id. If a late save could create the folder again, the
    // deleted chat would return to the list.
    store->saveConversationHistory(historyOf(1, "later"), "gone");
    EXPECT_FALSE(store->saveThread(makeThread("gone", 1)));
    EXPECT_EQ(store->saveUserImageAttachment(QImage(8, 8, QImage::Format_RGB32), "gone"), std::nullopt);
    store->waitForPendingWrites();
    EXPECT_FALSE(folder.exists("Tarnwick/ZRChats/gone"));
    EXPECT_TRUE(store->loadThreads().empty());
    EXPECT_TRUE(store->deleteThread("gone")) << "a folder that is not there counts as removed";
}

TEST_F(ChatStateStoreTest, FileFailuresAreLoggedWithTheirActions)
{
    // A plain file in this place makes creating a folder below it fail for every user, root
    // included, which permission bits would not do.
    folder.writeFile("Tarnwick/ZRChats", "a plain file where the chats folder belongs");
    auto store = makeStore();
    EXPECT_FALSE(store->saveThread(makeThread("t", 1)));
    store->saveConversationHistory(historyOf(1, "h"), "t");
    store->waitForPendingWrites();
    EXPECT_TRUE(store->loadThreads().empty());

    const auto events = logger->eventsWithAction("create_thread_directory");
    // One event comes from saveThread() and one from the queued history write. loadThreads() adds
    // none under this action.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.front().message, "Failed to create chat state directory");
    EXPECT_EQ(events.front().level, VidivLogLevel::error);
    EXPECT_EQ(events.front().field("path"), chatPath("t"));
    EXPECT_FALSE(events.front().field("error").isEmpty());
}

TEST_F(ChatStateStoreTest, LoadingAChatRemovesOnlyTheTemporaryFilesItsKilledWritesLeft)
{
    ASSERT_TRUE(makeStore()->writeConversationHistoryNow(historyOf(2, "kept"), "chat"));
    const QByteArray halfWritten(256 * 1024, 'x');
    // A leftover is named after a state file plus a dot and six letters.
    const QStringList leftovers = {"history.json.AbCdEf", "thread.json.QwErTy", "resumable.json.zxcvbn"};
    for (const QString& name : leftovers)
        folder.writeFile("Tarnwick/ZRChats/chat/" + name, halfWritten);
    // Names one letter off the pattern, files of other kinds, and the same
    // name outside the chat's own folder.
    const QStringList keepers = {"chat/history.json.AbCdE",   "chat/history.json.AbCdEfG",
                                 "chat/history.json.AbC1eF",  "chat/history.jsonXAbCdEf",
                                 "chat/notes.txt.AbCdEf",     "chat/history.json.unreadable-20260101T000000Z",
                                 "chat/attachments/history.json.AbCdEf", "other/history.json.AbCdEf"};
    for (const QString& name : keepers)
        folder.writeFile("Tarnwick/ZRChats/" + name, "keep");
    // "Folder" and "Linked" are six letters each, so both names fit the leftover pattern. They
    // must survive because one is a folder and the other a symbolic link, not regular files.
    folder.makeFolder("Tarnwick/ZRChats/chat/thread.json.Folder");
    const QString target = folder.writeFile("Tarnwick/outside.json", "outside");
    ASSERT_TRUE(QFile::link(target, chatPath("chat", "history.json.Linked")));

    EXPECT_EQ(makeStore()->loadConversationHistory("chat"), historyOf(2, "kept"));

    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(chatPath("chat", name))) << name.toStdString();
    for (const QString& name : keepers)
        EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/" + name), "keep") << name.toStdString();
    EXPECT_TRUE(QFileInfo(chatPath("chat", "thread.json.Folder")).isDir());
    EXPECT_TRUE(QFileInfo(chatPath("chat", "history.json.Linked")).isSymLink());
    EXPECT_EQ(folder.readFile("Tarnwick/outside.json"), "outside");
    // Each removal is logged by itself, so three leftovers give three events.
    EXPECT_EQ(logger->eventsWithAction("remove_leftover_temporary_files").size(), leftovers.size());
}

TEST_F(ChatStateStoreTest, HistoryModificationDateFollowsTheFile)
{
    auto store = makeStore();
    EXPECT_EQ(store->historyModificationDate("chat"), std::nullopt);
    // An empty history is still written as a file, which is why a modification date exists
    // afterwards.
    store->saveConversationHistory({}, "chat");
    store->waitForPendingWrites();
    const std::optional<Date> modified = store->historyModificationDate("chat");
    ASSERT_TRUE(modified.has_value());
    EXPECT_LT(std::abs(modified->secondsSince(Date::now())), 60.0);
}

TEST_F(ChatStateStoreTest, CurrentStoreFollowsTheConfiguredFolder)
{
    // The current store is shared: repeated calls return the same object while the configured
    // folder stays the same, and a changed folder gives a store for the new path.
    const std::shared_ptr<ChatStateStore> first = ChatStateStore::current();
    EXPECT_EQ(first->directoryURL(), chatsFolder());
    EXPECT_EQ(ChatStateStore::current(), first);
    Vidiv::setChatsDirectory(folder.filePath("Other"));
    EXPECT_EQ(ChatStateStore::current()->directoryURL(), folder.filePath("Other"));
    Vidiv::setChatsDirectory(std::nullopt);
    EXPECT_FALSE(ChatStateStore::current()->saveThread(makeThread("t", 1))) << "unconfigured, every path is refused";
}

// Crash safety: a child process saves large histories in a loop and is
// killed at random moments; the file left behind must always be one whole
// version.

namespace {

// The parent sets these variables for the child; the round decides which version numbers the child
// writes.
const char* const crashFolderVariable = "CHAT_STATE_CRASH_FOLDER";
const char* const crashRoundVariable = "CHAT_STATE_CRASH_ROUND";
const QString crashChatID = QStringLiteral("crash");

// Builds the same history for the same number in either process, so the parent can rebuild what
// the child saved. Version 3000007 has 200 + 7 = 207 entries, and every text but the first carries
// the number, so a file mixed from two versions would not compare equal.
std::vector<ConversationEntry> crashVersion(qint64 version)
{
    auto history = historyOf(int(200 + version % 50), QStringLiteral("version %1").arg(version), 2000);
    // The first entry holds the bare number as its text, and versionOnDisk() reads the version
    // back from there.
    history.front() = ConversationEntry::compaction(QString::number(version), at(double(version)));
    return history;
}

// Reads the file directly, without a store, so that polling neither removes leftovers nor logs
// anything. A file that cannot be read or has no entries gives std::nullopt; a decoding error is
// not caught here, so a half-written file is not taken for an absent one.
std::optional<qint64> versionOnDisk(const QString& path)
{
    const StateFile::ReadResult file = StateFile::read(path);
    if (file.status != StateFile::ReadStatus::read)
        return std::nullopt;
    const auto entries = LossyConversationEntries::fromJson(JsonText::parse(file.bytes)).entries;
    if (entries.empty())
        return std::nullopt;
    return entries.front().displayText().toLongLong();
}

} // namespace

// The DISABLED_ prefix keeps this endless loop out of normal runs; the parent asks for it by name.
// Without the folder variable it stops at the first assertion.
TEST(ChatStateStoreCrashChild, DISABLED_SavesLargeHistoriesUntilKilled)
{
    const QString folder = qEnvironmentVariable(crashFolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    // Each round has its own range, so round 3 starts at 3000000 and the parent can tell this
    // child's file from one left by the round before.
    const qint64 firstVersion = qEnvironmentVariable(crashRoundVariable).toLongLong() * 1000000;
    ChatStateStore store(folder);
    for (qint64 version = firstVersion;; ++version) {
        store.saveConversationHistory(crashVersion(version), crashChatID);
        // Waiting on every third version mixes saves that replace each other in the queue with
        // moments when the queue is empty, so kills can land in either state.
        if (version % 3 == 0)
            store.waitForPendingWrites();
    }
}

TEST_F(ChatStateStoreTest, KilledWhileSavingLeavesAWholeVersion)
{
    const QString history = chatPath(crashChatID, "history.json");
    constexpr int rounds = 8;
    // Rounds start at 1 because an absent file counts as version 0 in the wait below; a round 0
    // would pass before the child had written anything.
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(crashFolderVariable, chatsFolder());
        environment.insert(crashRoundVariable, QString::number(round));
        child.setProcessEnvironment(environment);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=ChatStateStoreCrashChild.DISABLED_SavesLargeHistoriesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted());

        // Wait until this round's child has written, then kill it at a random moment.
        ASSERT_TRUE(testsupport::waitUntil([&] { return versionOnDisk(history).value_or(0) >= round * 1000000; }));
        // The bounds give a pause of 20 to 399 milliseconds, so that the kill falls at a different
        // point of a save in different rounds.
        QThread::msleep(QRandomGenerator::global()->bounded(20, 400));
        // Makes sure that the child is ended by the kill and had not already stopped by itself,
        // which would leave nothing interrupted to examine.
        ASSERT_EQ(child.state(), QProcess::Running);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(testsupport::hangLimitInMilliseconds));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        // The version is taken from the file before a store opens it, and then the complete
        // history is compared with that version. Any whole version is accepted, since the kill may
        // discard newer saves.
        const std::optional<qint64> version = versionOnDisk(history);
        ASSERT_TRUE(version.has_value());
        EXPECT_EQ(makeStore()->loadConversationHistory(crashChatID), crashVersion(*version));
        // This must follow the load above, which does the removing.
        EXPECT_EQ(entryNames(chatPath(crashChatID), "history.json.*"), QStringList()) << "the load removed what the kill left";
    }
    // A save links its file under a temporary name and then renames it over
    // the history; a kill between the two leaves that name, which the next
    // load removes and notes. Nothing else may be logged.
    for (const testsupport::CapturedEvent& event : logger->events()) {
        EXPECT_EQ(event.message, QStringLiteral("Removed a leftover temporary state file")) << testing::PrintToString(event);
        EXPECT_EQ(event.field("action"), QStringLiteral("remove_leftover_temporary_files")) << testing::PrintToString(event);
    }
}

// The end of the application object: a child process holds a store until
// its statics go, as the app's current store and the benchmarks' stores are
// held, and returns with a write still queued.

namespace {

const char* const shutdownFolderVariable = "CHAT_STATE_SHUTDOWN_FOLDER";

// Built separately by the child and the parent, so it must give the same entries each time. Its
// size makes the write slow enough to be still pending when the child's test body returns.
std::vector<ConversationEntry> queuedAtShutdown()
{
    return historyOf(2000, QStringLiteral("queued at shutdown"), 2000);
}

// Registered before the store's own routine, so it runs after it, while the
// application object is still being destroyed.
void exitUnlessTheQueuedWriteLanded()
{
    const QString path = qEnvironmentVariable(shutdownFolderVariable) + QStringLiteral("/queued/history.json");
    const StateFile::ReadResult file = StateFile::read(path);
    // _exit() ends the process at once with code 3, without running static destructors, and the
    // parent sees this as a nonzero exit code.
    if (file.status != StateFile::ReadStatus::read
        || LossyConversationEntries::fromJson(JsonText::parse(file.bytes)).entries != queuedAtShutdown())
        _exit(3);
}

} // namespace

TEST(ChatStateStoreShutdownChild, DISABLED_ReturnsWithAWriteQueued)
{
    // Qt calls these routines in reverse order of registration, so this line must stay ahead of
    // the creation of the store.
    qAddPostRoutine(&exitUnlessTheQueuedWriteLanded);
    // As the benchmarks keep theirs: in a static made before the store.
    static std::map<int, std::unique_ptr<ChatStateStore>> stores;
    ChatStateStore& store = *(stores[0] = std::make_unique<ChatStateStore>(qEnvironmentVariable(shutdownFolderVariable)));
    // This first write is finished before the last one is queued, so the store has already worked
    // through its queue once when the final save arrives.
    store.saveConversationHistory(historyOf(3, "written"), "idle");
    store.waitForPendingWrites();
    // There is deliberately no wait after this save: getting it to disk is left to the shutdown of
    // the application object.
    store.saveConversationHistory(queuedAtShutdown(), "queued");
}

TEST_F(ChatStateStoreTest, QueuedWritesLandBeforeTheApplicationObjectGoes)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(shutdownFolderVariable, chatsFolder());
    child.setProcessEnvironment(environment);
    // Only standard output is discarded; standard error stays readable for the failure message
    // below.
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=ChatStateStoreShutdownChild.*"});
    // The limit is 120000 milliseconds, given explicitly because waitForFinished() would otherwise
    // stop after 30 seconds.
    ASSERT_TRUE(child.waitForFinished(int(std::chrono::milliseconds(std::chrono::minutes(2)).count())));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "nothing crashes while the program's state is torn down";
    // Code 3 means that the queued history was not completely on disk when the post routine ran; a
    // failed check in the child also gives a nonzero code.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(makeStore()->loadConversationHistory("idle"), historyOf(3, "written"));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two histories of 2000 long
    // entries.
    EXPECT_TRUE(makeStore()->loadConversationHistory("queued") == queuedAtShutdown());
}
