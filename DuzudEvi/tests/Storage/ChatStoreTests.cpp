/*
 * Exercises the chat list that ChatStore keeps in memory, over a ChatStateStore working on real
 * files. Tests first seed thread files; the first call that needs the list then loads it, and
 * files written later go unnoticed. Changes made through the list are checked in three places: the
 * list itself, the disk as a new store reads it, and the project activity collected by a callback.
 * Histories are written in the background, so tests that depend on them wait for the writes before
 * the list is loaded.
 */
#include "Storage/ChatStorageTesting.h"

#include "Json/JsonText.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace duzudevi;
using namespace chatstoragetesting;

namespace {

// One call of the activity callback, kept so that tests can check how many reports came and what
// they said.
struct Activity {
    QString projectID;
    Date at;
};

class ChatStoreTest : public ChatStorageTest {
protected:
    void SetUp() override
    {
        // The base fixture configures the library, which the test of the shared store depends on.
        ChatStorageTest::SetUp();
        chats.setOnProjectActivity([this](const QString& projectID, Date when) { activity.push_back({projectID, when}); });
    }

    // Threads written straight to disk, as an earlier run of the app left them.
    void seed(const std::vector<ChatThread>& threads) const
    {
        // Unlike histories, threads need no wait: saveThread returns whether it succeeded, and the
        // tests load the list right after seeding.
        for (const ChatThread& thread : threads)
            ASSERT_TRUE(stateStore->saveThread(thread));
    }

    // The thread is made without a project, so any project found on it later was put there by the
    // store.
    static ChatThread agentRun(const QString& id, const QString& parentID, double createdAt,
                               std::optional<QString> toolUseID = std::nullopt)
    {
        return ChatThread::make(id, "run " + id, at(createdAt), std::nullopt, ChatThread::Kind::agentRun,
                                ChatThread::Parent{parentID, std::move(toolUseID), "builder"});
    }

    // Keeps the order, so comparing ids checks the sorting as well as the selection.
    static std::vector<QString> idsOf(const std::vector<ChatThread>& threads)
    {
        std::vector<QString> ids;
        for (const ChatThread& thread : threads)
            ids.push_back(thread.id);
        return ids;
    }

    // Goes through a new store, so the answer comes from the file and not from what chats
    // remembers.
    std::optional<ChatThread> onDisk(const QString& id) const { return makeStore()->loadThread(id); }

    // Initialised before SetUp runs. That works because makeStore needs only the base fixture's
    // folder, which is constructed earlier.
    std::shared_ptr<ChatStateStore> stateStore = makeStore();
    // chats gets the same store object the tests hold, so waiting on stateStore also covers writes
    // that chats or its models started.
    ChatStore chats{[this] { return stateStore; }};
    std::vector<Activity> activity;
};

} // namespace

TEST_F(ChatStoreTest, WithoutAChatsFolderListsAreEmptyAndANewChatIsWritten)
{
    EXPECT_TRUE(chats.chatThreads().empty());
    EXPECT_TRUE(chats.threadsInProject(std::nullopt).empty());
    std::shared_ptr<ChatModel> model = chats.createThread("P", "Plans");
    ASSERT_TRUE(model);
    // A UUID in capitals without braces: 32 hexadecimal digits and 4 hyphens make 36 characters.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F-]{36}$").match(model->id()).hasMatch());
    // No wait comes before this check, so the thread file must be written by the time createThread
    // returns.
    EXPECT_EQ(onDisk(model->id()), model->thread());
    EXPECT_EQ(model->thread().projectID, "P");
    EXPECT_EQ(model->thread().createdAt, model->thread().updatedAt);
    EXPECT_EQ(chats.model(model->id()), model) << "the same model object every time";
    EXPECT_TRUE(activity.empty()) << "making a chat is no project activity";
}

TEST_F(ChatStoreTest, ListsAreReadOnceAndFilteredByKindAndProject)
{
    seed({makeThread("loose", 1), makeThread("inP", 2, "P"), agentRun("run", "inP", 3, "tool-1"),
          agentRun("bare", "inP", 4), makeThread("inQ", 5, "Q")});
    // threads() hands out only what is already in memory; the call to chatThreads() below is what
    // loads the folder.
    EXPECT_TRUE(chats.threads().empty()) << "reading the list does not load it";
    EXPECT_EQ(idsOf(chats.chatThreads()), (std::vector<QString>{"loose", "inP", "inQ"}));
    // No project means chats outside every project, not chats of all projects. The two agent runs
    // have no project either, but their kind keeps them out.
    EXPECT_EQ(idsOf(chats.threadsInProject(std::nullopt)), std::vector<QString>{"loose"});
    EXPECT_EQ(idsOf(chats.threadsInProject(QString("P"))), std::vector<QString>{"inP"});
    EXPECT_EQ(idsOf(chats.agentRunThreads("inP")), (std::vector<QString>{"run", "bare"}));
    EXPECT_EQ(chats.thread("run")->kind, ChatThread::Kind::agentRun);
    EXPECT_EQ(chats.agentRunThread("inP", "tool-1")->id, "run");
    // "bare" was seeded without a tool use id, and asking for an empty one must not find it.
    EXPECT_EQ(chats.agentRunThread("inP", ""), std::nullopt) << "a parent without toolUseId never matches";
    EXPECT_EQ(chats.model("missing"), nullptr);

    seed({makeThread("later", 9)});
    EXPECT_EQ(chats.thread("later"), std::nullopt) << "the folder is read once per process";
}

TEST_F(ChatStoreTest, OpenBlankChatReusesTheOldestUntouchedChat)
{
    // Only "older" and "newer" carry the exact title "Chat". The other two were created earlier,
    // at 0 and 0.5, so a comparison that ignored case or trailing blanks would pick one of them
    // first.
    seed({ChatThread::make("older", "Chat", at(1), std::nullopt, ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("newer", "Chat", at(2), std::nullopt, ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("lower", "chat", at(0), std::nullopt, ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("spaced", "Chat ", at(0.5), std::nullopt, ChatThread::Kind::chat, std::nullopt, "P")});
    EXPECT_EQ(chats.openBlankChat(QString("P"))->id(), "older");
    // One entry gives the chat content, so it is no longer blank and the next oldest takes its
    // place.
    chats.model("older")->append(ConversationEntry::userPrompt("hi", at(10)));
    EXPECT_EQ(chats.openBlankChat(QString("P"))->id(), "newer");
    chats.model("newer")->append(ConversationEntry::userPrompt("hi", at(11)));

    // Both blank chats are used up by now, so a new one has to be made.
    std::shared_ptr<ChatModel> fresh = chats.openBlankChat(QString("P"));
    EXPECT_FALSE(QStringList({"older", "newer", "lower", "spaced"}).contains(fresh->id()));
    EXPECT_EQ(fresh->thread().title, "Chat");
    EXPECT_EQ(chats.openBlankChat(QString("P")), fresh) << "a project does not collect empty chats";
    // Blank chats are looked for within one project only, so asking outside any project can't
    // return the one from P.
    EXPECT_NE(chats.openBlankChat(std::nullopt), fresh);
}

TEST_F(ChatStoreTest, AnExistingHistoryFileCountsAsContentUntilTheModelIsOpen)
{
    seed({ChatThread::make("c", "Chat", at(1))});
    // Saving an empty history still creates the file, and before the model is open the file's
    // existence is what counts.
    stateStore->saveConversationHistory({}, "c");
    // The file must exist before hasContent loads the list, or the chat would seem blank.
    stateStore->waitForPendingWrites();
    EXPECT_TRUE(chats.hasContent("c"));
    EXPECT_NE(chats.openBlankChat(std::nullopt)->id(), "c");
    // Opening the model reads the history. From then on its entries decide, and there are none.
    ASSERT_TRUE(chats.model("c"));
    EXPECT_FALSE(chats.hasContent("c"));
}

TEST_F(ChatStoreTest, TouchedUpdatesReportProjectActivityAndUntouchedOnesDoNot)
{
    seed({makeThread("inP", 1, "P"), makeThread("loose", 2)});
    QSignalSpy listChanges(&chats, &ChatStore::threadsChanged);
    // A rename stamps the current time, so a moment taken beforehand serves as the lower bound.
    const Date before = Date::now();
    chats.renameThread("inP", "Renamed");
    EXPECT_EQ(onDisk("inP")->title, "Renamed");
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_EQ(activity.front().projectID, "P");
    EXPECT_EQ(activity.front().at, chats.thread("inP")->updatedAt);
    EXPECT_GE(activity.front().at, before);

    chats.renameThread("loose", "Also renamed");
    EXPECT_EQ(onDisk("loose")->title, "Also renamed");
    EXPECT_EQ(activity.size(), 1u) << "a chat without a project reports nothing";

    std::shared_ptr<ChatModel> model = chats.model("inP");
    QSignalSpy threadChanges(model.get(), &ChatModel::threadChanged);
    // The caller passes the time of the touch, here far earlier than the one the rename has just
    // set.
    chats.updateThread("inP", at(3), [](ChatThread& thread) { thread.contextTokens = 7; });
    EXPECT_EQ(model->thread().updatedAt, at(3)) << "a touch may move updatedAt back";
    EXPECT_EQ(onDisk("inP")->contextTokens, 7);
    // The open model hears of a change made through the store, once for the one update.
    EXPECT_EQ(threadChanges.count(), 1);
    EXPECT_EQ(activity.back().at, at(3));

    // Compared with a count taken just before, so the number of signals sent by the earlier
    // updates doesn't matter.
    const auto countBefore = listChanges.count();
    // An id that isn't in the list changes nothing: no signal, no file and no activity.
    chats.updateThread("unknown", Date::now(), [](ChatThread& thread) { thread.title = "x"; });
    EXPECT_EQ(listChanges.count(), countBefore);
    EXPECT_EQ(onDisk("unknown"), std::nullopt);
    // The two reports are those of the rename and of the explicit touch of "inP".
    EXPECT_EQ(activity.size(), 2u);
}

TEST_F(ChatStoreTest, MovingTakesDirectSubAgentThreadsAlongAndReportsOnce)
{
    // "nested" hangs below "run", two levels under "chat", and shows how far a move reaches.
    seed({makeThread("chat", 1), agentRun("run", "chat", 2), agentRun("nested", "run", 3), makeThread("inQ", 4, "Q")});
    chats.moveThread("inQ", "Q");
    EXPECT_TRUE(activity.empty()) << "moving into the same project does nothing";

    const Date before = Date::now();
    chats.moveThread("chat", "P");
    EXPECT_EQ(chats.thread("chat")->projectID, "P");
    // The run is written to disk along with its parent, yet the move as a whole makes a single
    // report.
    EXPECT_EQ(onDisk("run")->projectID, "P");
    EXPECT_EQ(onDisk("nested")->projectID, std::nullopt) << "only direct sub-agent threads follow";
    EXPECT_EQ(chats.thread("chat")->updatedAt, at(1)) << "a move is no touch";
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_EQ(activity.front().projectID, "P");
    // The report carries the time of the move, although the chat's own updatedAt stays at 1.
    EXPECT_GE(activity.front().at, before);
    EXPECT_TRUE(QFileInfo::exists(chatPath("chat", "thread.json"))) << "no folder moves";
}

TEST_F(ChatStoreTest, DeletingRemovesDirectSubAgentThreadsAndTheirFolders)
{
    seed({makeThread("chat", 1, "P"), agentRun("run", "chat", 2), agentRun("nested", "run", 3), makeThread("other", 4, "P"),
          makeThread("loose", 5)});
    // Taken before the deletion, so the test still holds a model whose chat is gone from the
    // store.
    std::shared_ptr<ChatModel> model = chats.model("chat");
    chats.deleteThread("chat");
    EXPECT_EQ(idsOf(chats.threads()), (std::vector<QString>{"nested", "other", "loose"}));
    EXPECT_FALSE(QFileInfo::exists(chatPath("chat")));
    EXPECT_FALSE(QFileInfo::exists(chatPath("run")));
    // "nested" is a child of "run", not of "chat", so it outlives both.
    EXPECT_TRUE(QFileInfo::exists(chatPath("nested")));
    EXPECT_EQ(chats.model("chat"), nullptr);

    // The request that still holds the model keeps working, but the chat stays gone.
    model->append(ConversationEntry::userPrompt("late", at(9)));
    model->setResumableChatRequest(makeRequest("r"));
    // Lets any write started by the two late calls finish; checking earlier could miss a folder
    // about to reappear.
    stateStore->waitForPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(chatPath("chat")));

    // Takes "other", the last chat in P. "nested" and "loose" have no project and stay.
    chats.deleteThreadsInProject("P");
    EXPECT_EQ(idsOf(chats.threads()), (std::vector<QString>{"nested", "loose"}));
    EXPECT_TRUE(activity.empty()) << "deleting reports no activity";
}

TEST_F(ChatStoreTest, CreatedSubAgentThreadsTakeTheirParentsProject)
{
    seed({makeThread("chat", 1, "P")});
    // The parent's record supplies the project; the caller passes only parent id, tool use id and
    // agent name.
    const ChatThread run = chats.createAgentRunThread({"chat", "tool-9", "tester"}, "Testing");
    EXPECT_EQ(run.kind, ChatThread::Kind::agentRun);
    EXPECT_EQ(run.projectID, "P");
    EXPECT_EQ(onDisk(run.id), run);
    EXPECT_EQ(chats.agentRunThread("chat", "tool-9"), run);
    // An unknown parent is no error: the thread is still made, just without a project.
    EXPECT_EQ(chats.createAgentRunThread({"missing", std::nullopt, "tester"}, "Orphan").projectID, std::nullopt);
    EXPECT_TRUE(activity.empty());
}

TEST_F(ChatStoreTest, SharedStoreUsesTheConfiguredFolderAndCanBeReplaced)
{
    seed({makeThread("configured", 1)});
    // Drops any shared store left from before, so the next use builds one on the folder configured
    // in SetUp.
    ChatStore::resetSharedForTesting();
    EXPECT_TRUE(ChatStore::shared().thread("configured").has_value());

    // The replacement brings its own state store, which isn't on the configured folder, so the
    // seeded chat can't be found.
    ChatStore::setSharedForTesting(std::make_unique<ChatStore>([] { return std::make_shared<ChatStateStore>(QString()); }));
    EXPECT_FALSE(ChatStore::shared().thread("configured").has_value());
    // The shared store outlives this test, so the replacement is taken out again for the tests
    // that follow.
    ChatStore::resetSharedForTesting();
}

TEST_F(ChatStoreTest, ChatsWithContentAreListedNewestFirstKeepingTheOrderOfEqualTimes)
{
    // "empty" has the latest update, 50, but gets no history below, so it would head the lists if
    // content were ignored.
    seed({ChatThread::make("empty", "Chat", at(1), at(50), ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("old", "Old", at(2), at(10), ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("tieFirst", "A", at(3), at(20), ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("tieSecond", "B", at(4), at(20), ChatThread::Kind::chat, std::nullopt, "P"),
          ChatThread::make("loose", "C", at(5), at(30)), agentRun("run", "old", 6)});
    // Empty histories are enough, since for chats not yet opened the file itself counts as
    // content.
    for (const char* id : {"old", "tieFirst", "tieSecond", "loose", "run"})
        stateStore->saveConversationHistory({}, id);
    stateStore->waitForPendingWrites();

    // Sorted by updatedAt, newest first: 20, 20, 10. The two equal times keep the order in which
    // the chats were created.
    EXPECT_EQ(idsOf(chats.threadsWithContent(QString("P"))), (std::vector<QString>{"tieFirst", "tieSecond", "old"}));
    EXPECT_EQ(idsOf(chats.threadsWithContent(std::nullopt)), std::vector<QString>{"loose"});
    // Without an argument all projects are covered, whereas nullopt above asks for chats without
    // one. The agent run is left out even though it has a history.
    EXPECT_EQ(idsOf(chats.threadsWithContent()), (std::vector<QString>{"loose", "tieFirst", "tieSecond", "old"}));

    // Listed in place: the same order, each entry the store's own record with its project beside it.
    const std::vector<ListedChat> listed = chats.listedChatsWithContent();
    // The listed entries point into this vector, so nothing may change the list while they are in
    // use.
    const std::vector<ChatThread>& records = chats.threads();
    std::vector<QString> listedIDs;
    for (const ListedChat& chat : listed) {
        listedIDs.push_back(chat.thread->id);
        const std::string id = chat.thread->id.toStdString();
        // The address must lie within the vector's storage, which a copied thread would fail.
        EXPECT_TRUE(chat.thread >= records.data() && chat.thread < records.data() + records.size()) << id;
        EXPECT_EQ(chat.projectID.has_value(), chat.thread->projectID.has_value()) << id;
        if (chat.projectID) {
            // P is the only project among the seeded chats.
            EXPECT_EQ(chat.projectID->toString(), QString("P")) << id;
        }
    }
    EXPECT_EQ(listedIDs, (std::vector<QString>{"loose", "tieFirst", "tieSecond", "old"}));
}

// Enough chats that the listing's sort is no mere insertion sort, most of them tied.
TEST_F(ChatStoreTest, ManyChatsUpdatedAtTheSameFewMomentsKeepTheirCreationOrderWithinEachMoment)
{
    constexpr int chatCount = 40;
    std::vector<ChatThread> threads;
    for (int chat = 0; chat < chatCount; ++chat) {
        const QString id = QString("chat-%1").arg(chat, 2, 10, QChar('0'));
        // Update times cycle through 100, 101 and 102, so chat 5 gets 102 and about a third of the
        // chats share each moment.
        threads.push_back(ChatThread::make(id, "Chat", at(chat), at(100 + chat % 3)));
        stateStore->saveConversationHistory({}, id);
    }
    seed(threads);
    stateStore->waitForPendingWrites();

    std::vector<QString> expected;
    // Newest moment first: chats 2, 5, 8 up to 38, then 1, 4, 7 and so on, then 0, 3, 6 up to 39.
    // Stepping by 3 keeps creation order within each moment.
    for (const int moment : {2, 1, 0}) {
        for (int chat = moment; chat < chatCount; chat += 3)
            expected.push_back(threads[size_t(chat)].id);
    }
    EXPECT_EQ(idsOf(chats.threadsWithContent()), expected);
}

TEST_F(ChatStoreTest, ContentIsLearntWhileLoadingAndFollowsTheModelsWithoutLookingAtTheDiskAgain)
{
    seed({ChatThread::make("written", "A", at(1), at(5)), ChatThread::make("untouched", "B", at(2), at(6)),
          ChatThread::make("doomed", "C", at(3), at(7))});
    stateStore->saveConversationHistory({}, "written");
    stateStore->saveConversationHistory({}, "doomed");
    stateStore->waitForPendingWrites();
    int storesAsked = 0;
    // A store of its own whose provider counts how often it is asked. Reaching the disk goes
    // through the provider, so an unchanged count shows that no file was read.
    ChatStore counted([&] {
        ++storesAsked;
        return stateStore;
    });

    EXPECT_EQ(idsOf(counted.threadsWithContent()), (std::vector<QString>{"doomed", "written"}));
    // Loading had to ask for the store; only the requests after it matter.
    storesAsked = 0;
    EXPECT_EQ(idsOf(counted.threadsWithContent()), (std::vector<QString>{"doomed", "written"}));
    EXPECT_EQ(storesAsked, 0) << "a listing after the load reads no file";

    counted.model("untouched")->append(ConversationEntry::userPrompt("hi", at(10)));
    const std::shared_ptr<ChatModel> fresh = counted.createThread(std::nullopt, "Chat");
    // A chat just created has no entries, so it stays out of the listing until something is
    // appended.
    EXPECT_FALSE(counted.hasContent(fresh->id()));
    counted.deleteThread("doomed");
    // "untouched" has joined through its model and "doomed" has left through its deletion, without
    // the list being loaded again.
    EXPECT_EQ(idsOf(counted.threadsWithContent()), (std::vector<QString>{"untouched", "written"}));
    fresh->append(ConversationEntry::userPrompt("hello", at(20)));
    EXPECT_TRUE(counted.hasContent(fresh->id()));
    EXPECT_EQ(idsOf(counted.threadsWithContent()), (std::vector<QString>{fresh->id(), "untouched", "written"}));
}

TEST_F(ChatStoreTest, TheChatsOfAProjectShareOneCopyOfItsID)
{
    seed({makeThread("first", 1, "P"), makeThread("second", 2, "P"), makeThread("other", 3, "Q"),
          makeThread("loose", 4)});
    // Returns a copy, but a copied QString shares its character buffer, so constData() still gives
    // the address of the one the store keeps.
    const auto idOf = [this](const QString& threadID) { return chats.thread(threadID).value().projectID.value(); };
    EXPECT_EQ(idOf("first").constData(), idOf("second").constData()) << "read from two files, kept once";
    EXPECT_NE(idOf("first").constData(), idOf("other").constData());

    // This QString brings a buffer of its own. The addresses can match only if the store swaps it
    // for the copy it already holds.
    const std::shared_ptr<ChatModel> made = chats.createThread(QString("P"), "Made");
    EXPECT_EQ(idOf(made->id()).constData(), idOf("first").constData()) << "a new chat of the project";
    chats.moveThread("loose", QString("Q"));
    EXPECT_EQ(idOf("loose").constData(), idOf("other").constData()) << "a chat moved into the project";
    // Equal addresses say nothing about the text, so that is checked as well.
    EXPECT_EQ(idOf("loose"), "Q");
}
