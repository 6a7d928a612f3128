/*
 * Drives the model of one chat and compares what it answers, which signals it emits and what a
 * fresh store reads back from disk. History and resumable requests pass from the model to the
 * shared stateStore, which queues them, so a test calls waitForPendingWrites before it looks at
 * their files. Most models come from the chat store, and a few are built directly to stand for a
 * later run or a short life. Background reads report their end through the event loop, so those
 * tests must let it run.
 */
#include "Storage/ChatStorageTesting.h"

#include "Json/JsonText.h"
#include "Storage/ChatAttachments.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"
#include "ScopedHangGuard.h"

#include <QFile>
#include <QSignalSpy>

using namespace duzudevi;
using namespace chatstoragetesting;

namespace {

class ChatModelTest : public ChatStorageTest {
protected:
    // A chat on disk, opened before the chat store first loads.
    std::shared_ptr<ChatModel> openChat()
    {
        EXPECT_TRUE(stateStore->saveThread(makeThread("chat", 1)));
        return chats.model("chat");
    }

    // Everything queued is written; then whether "history.json" exists.
    bool historyWritten()
    {
        // Without the wait, a missing file could just mean that the write hasn't happened yet.
        stateStore->waitForPendingWrites();
        return QFile::exists(chatPath("chat", "history.json"));
    }

    // The id also goes into the question text, so two cards with the same id differ only in their
    // time and completion.
    static ConversationEntry card(const QString& id, double time, bool completed = false)
    {
        return ConversationEntry::formCard(Card{id, {}, "Question " + id, std::nullopt, std::nullopt}, at(time), completed);
    }

    std::shared_ptr<ChatStateStore> stateStore = makeStore();
    // The callback hands out the fixture's own stateStore, so models and tests share one write
    // queue. Declared after stateStore, chats is destroyed before it.
    ChatStore chats{[this] { return stateStore; }};
};

std::vector<QString> textsOf(const std::vector<ConversationEntry>& entries)
{
    std::vector<QString> texts;
    for (const ConversationEntry& entry : entries)
        texts.push_back(entry.displayText());
    return texts;
}

} // namespace

TEST_F(ChatModelTest, AModelShowsTheNewestQueuedStateNotTheFile)
{
    ASSERT_TRUE(stateStore->saveThread(makeThread("chat", 1)));
    stateStore->saveConversationHistory(historyOf(1, "old"), "chat");
    stateStore->waitForPendingWrites();
    // These two saves are not waited for. The model must show them whether or not they have
    // reached the disk, and not the older history already there.
    stateStore->saveConversationHistory(historyOf(2, "queued"), "chat");
    stateStore->saveResumableChatRequest(makeRequest("r"), "chat");

    std::shared_ptr<ChatModel> model = chats.model("chat");
    EXPECT_EQ(model->conversationHistory(), historyOf(2, "queued"));
    EXPECT_TRUE(model->hasResumableChatRequest());
    EXPECT_EQ(jsonOf(model->resumableChatRequest()), jsonOf(makeRequest("r")));
}

TEST_F(ChatModelTest, AppendingStampsTheThreadWithTheEntrysOwnTime)
{
    std::shared_ptr<ChatModel> model = chats.createThread("P", "Work");
    std::vector<Date> reported;
    chats.setOnProjectActivity([&](const QString&, Date when) { reported.push_back(when); });
    QSignalSpy historyChanges(model.get(), &ChatModel::conversationHistoryChanged);

    // The fixed time is far from the present, so a thread stamped from the clock would fail the
    // comparisons.
    model->append(ConversationEntry::userPrompt("first", at(1234.5)));
    EXPECT_EQ(historyChanges.count(), 1);
    EXPECT_EQ(model->thread().updatedAt, at(1234.5));
    EXPECT_EQ(reported, std::vector<Date>{at(1234.5)});
    // The thread is read without waiting, so its new time must be on disk when append returns. The
    // history below needs the wait.
    EXPECT_EQ(makeStore()->loadThread(model->id())->updatedAt, at(1234.5));
    stateStore->waitForPendingWrites();
    EXPECT_EQ(makeStore()->loadConversationHistory(model->id()).size(), 1u);

    // Created only now, so it doesn't count the list changes caused by the append.
    QSignalSpy listChanges(&chats, &ChatStore::threadsChanged);
    model->updateContextTokens(900);
    EXPECT_EQ(model->thread().contextTokens, 900);
    EXPECT_EQ(model->thread().updatedAt, at(1234.5)) << "a context size is no touch";
    EXPECT_EQ(listChanges.count(), 1);
    model->updateContextTokens(900);
    EXPECT_EQ(listChanges.count(), 1) << "the same size does not touch the chat store";
    // Changing the context size is not reported as project activity.
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ChatModelTest, OnlyChangesOfPresenceOrPauseAreAnnounced)
{
    std::shared_ptr<ChatModel> model = openChat();
    QSignalSpy announced(model.get(), &ChatModel::resumableRequestStateChanged);
    QSignalSpy presence(model.get(), &ChatModel::hasResumableChatRequestChanged);

    // Both numbers are running totals since the model was opened, not counts for the single step.
    struct Step {
        const char* what;
        std::function<void()> act;
        int announcements;
        int presenceChanges;
    };
    // Starting changes presence, so both totals become 1. Repeating the same state adds nothing.
    // Pausing and resuming raise only the announcements, to 2 and 3, because a request is present
    // throughout. Clearing ends presence and raises both, to 4 and 2.
    const std::vector<Step> steps{
        {"start", [&] { model->setResumableChatRequest(makeRequest("r")); }, 1, 1},
        {"next checkpoint", [&] { model->setResumableChatRequest(makeRequest("r")); }, 1, 1},
        {"direct assignment while running", [&] { model->assignResumableChatRequest(makeRequest("r")); }, 1, 1},
        {"pause", [&] { model->setResumableChatRequest(makeRequest("r", true)); }, 2, 1},
        {"resume", [&] { model->setResumableChatRequest(makeRequest("r")); }, 3, 1},
        {"clear", [&] { model->clearResumableChatRequest(); }, 4, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(announced.count(), step.announcements);
        EXPECT_EQ(presence.count(), step.presenceChanges);
    }
    EXPECT_FALSE(model->hasResumableChatRequest());
    stateStore->waitForPendingWrites();
    EXPECT_FALSE(QFile::exists(chatPath("chat", "resumable.json")));

    // The paused request is written first, so that a file exists which the direct assignment could
    // wrongly remove.
    model->setResumableChatRequest(makeRequest("kept", true));
    stateStore->waitForPendingWrites();
    model->assignResumableChatRequest(std::nullopt);
    stateStore->waitForPendingWrites();
    EXPECT_TRUE(QFile::exists(chatPath("chat", "resumable.json"))) << "direct assignment queues nothing";
    // A second model on a fresh store reads the disk and knows nothing of the first model's
    // cleared value.
    EXPECT_TRUE(ChatModel(makeThread("chat", 1), makeStore(), nullptr).hasResumableChatRequest())
        << "a paused request shows up again in a later run";
}

TEST_F(ChatModelTest, FormCardsAreCompletedInPlaceAndOnlyChangesAreSaved)
{
    std::shared_ptr<ChatModel> model = openChat();
    QSignalSpy changes(model.get(), &ChatModel::conversationHistoryChanged);
    // Neither a history without cards nor an unknown id may emit a signal or queue a write.
    model->completeOpenFormCards();
    model->completeFormCard("none", "answer");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(historyWritten()) << "nothing to complete writes nothing";

    // Resulting positions: 0 completed card, 1 prompt, 2 and 3 two open cards sharing the id "q",
    // 4 "other". The open ones are therefore 2, 3 and 4, and each reports its position in the
    // whole history, not among the cards.
    model->append(card("done", 1, true));
    model->append(ConversationEntry::userPrompt("between", at(2)));
    model->append(card("q", 3));
    model->append(card("q", 4));
    model->append(card("other", 5));
    ASSERT_TRUE(model->hasOpenFormCard());
    const auto open = model->openFormCards();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].index, 2);
    EXPECT_EQ(open[2].card.id, "other");

    changes.clear();
    model->completeFormCard("done", "late");
    EXPECT_EQ(changes.count(), 0) << "an already completed card stays as it was";
    model->completeFormCard("q", "yes");
    EXPECT_EQ(changes.count(), 1);
    const Card question = card("q", 3).as<ConversationEntry::FormCard>()->card;
    // Completion keeps the entry's original time and adds the response; the card itself stays the
    // same.
    EXPECT_EQ(model->conversationHistory()[2], ConversationEntry::formCard(question, at(3), true, QString("yes")));
    EXPECT_FALSE(model->conversationHistory()[3].as<ConversationEntry::FormCard>()->isCompleted) << "only the first";

    // Cards 3 and 4 are still open here, yet completing both gives a single signal.
    model->completeOpenFormCards();
    EXPECT_EQ(changes.count(), 2) << "published once";
    EXPECT_FALSE(model->hasOpenFormCard());
    // Cards closed together get no response, unlike a card answered by its id.
    EXPECT_EQ(model->conversationHistory()[4].as<ConversationEntry::FormCard>()->response, std::nullopt);
    stateStore->waitForPendingWrites();
    EXPECT_EQ(makeStore()->loadConversationHistory("chat"), model->conversationHistory());
}

TEST_F(ChatModelTest, TruncatingAndClearingAreSavedOutOfRangePositionsAreNot)
{
    std::shared_ptr<ChatModel> model = openChat();
    for (const ConversationEntry& entry : historyOf(3, "t"))
        model->append(entry);
    stateStore->waitForPendingWrites();
    // Removing the file turns it into a detector: if it exists again, a save has taken place.
    QFile::remove(chatPath("chat", "history.json"));

    // Valid positions are 0 to 2, so 3 is one past the end. Both calls must leave the history
    // alone and write nothing.
    model->truncateHistory(3);
    model->truncateHistory(-1);
    EXPECT_FALSE(historyWritten());
    // The argument is the position of the last entry to keep, not a count, so 2 keeps all three
    // entries.
    model->truncateHistory(2);
    EXPECT_EQ(model->entryCount(), 3);
    EXPECT_TRUE(historyWritten()) << "keeping everything still saves";

    // Position 0 keeps exactly one entry. Comparing it with historyOf(1, "t") relies on historyOf
    // building the same first entry whatever the length.
    model->truncateHistory(0);
    stateStore->waitForPendingWrites();
    EXPECT_EQ(makeStore()->loadConversationHistory("chat"), historyOf(1, "t"));
    model->clearHistory();
    stateStore->waitForPendingWrites();
    EXPECT_TRUE(makeStore()->loadConversationHistory("chat").empty());
    EXPECT_FALSE(model->hasConversationHistory());
}

TEST_F(ChatModelTest, PagesWalkBackThroughTheTranscript)
{
    std::shared_ptr<ChatModel> model = openChat();
    EXPECT_TRUE(model->entries(4, 0).empty());
    for (const ConversationEntry& entry : historyOf(10, "p"))
        model->append(entry);
    // Takes the third space-separated word of each text, which holds the entry's position in the
    // history.
    const auto positions = [&](qsizetype limit, qsizetype skip) {
        std::vector<QString> expected;
        for (const QString& text : textsOf(model->entries(limit, skip)))
            expected.push_back(text.section(' ', 2, 2));
        return expected;
    };
    // The skip counts back from the newest entry, and pages come out oldest first. With 10
    // entries, limit 4 and skip 4 the page ends before 10 - 4 = 6 and starts at 2. With skip 8
    // only two entries are left, so the page is shorter.
    EXPECT_EQ(positions(4, 0), (std::vector<QString>{"6", "7", "8", "9"}));
    EXPECT_EQ(positions(4, 4), (std::vector<QString>{"2", "3", "4", "5"}));
    EXPECT_EQ(positions(4, 8), (std::vector<QString>{"0", "1"}));
    EXPECT_TRUE(positions(4, 10).empty());
    EXPECT_TRUE(positions(0, 0).empty());
    // Skipping 7 leaves three entries, fewer than the limit of 20.
    EXPECT_EQ(positions(20, 7).size(), 3u);

    EXPECT_EQ(model->lastEntries(2), std::vector<ConversationEntry>(model->conversationHistory().end() - 2,
                                                                     model->conversationHistory().end()));
    // Too large a count gives the whole history, and a negative one gives nothing.
    EXPECT_EQ(model->lastEntries(50).size(), 10u);
    EXPECT_TRUE(model->lastEntries(-1).empty());
    // The argument is the number of entries already shown: after 9 of 10 one is left, after 10
    // none.
    EXPECT_TRUE(model->hasMoreEntries(9));
    EXPECT_FALSE(model->hasMoreEntries(10));
}

TEST_F(ChatModelTest, AttachmentImagesAreCachedPerResolution)
{
    std::shared_ptr<ChatModel> model = openChat();
    QImage wide(1600, 800, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const std::optional<QString> name = model->saveImage(wide);
    ASSERT_TRUE(name.has_value());
    EXPECT_TRUE(name->startsWith("image_"));
    EXPECT_TRUE(model->saveScreenshot(wide)->startsWith("screenshot_"));

    EXPECT_EQ(model->image(*name, false)->size(), QSize(400, 200));
    EXPECT_EQ(model->image(*name, true)->size(), QSize(1600, 800));
    // With both files deleted, the two sizes can only come from memory. That they still differ
    // shows that each resolution is kept separately.
    QFile::remove(chatPath("chat", "attachments/" + *name));
    QFile::remove(chatPath("chat", "attachments/" + *ChatAttachments::thumbnailName(*name)));
    EXPECT_EQ(model->image(*name, false)->size(), QSize(400, 200)) << "served from the cache";
    EXPECT_EQ(model->image(*name, true)->size(), QSize(1600, 800));

    // Asked for before the file exists, so that the later request shows a miss isn't remembered.
    EXPECT_EQ(model->image("image_late.jpg", true), std::nullopt);
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    // Written straight through the store under the name that was just missed; saveImage would
    // choose a name of its own.
    ASSERT_TRUE(stateStore->writeJPEGAttachment(small, "image_late.jpg", "chat"));
    EXPECT_EQ(model->image("image_late.jpg", true)->size(), QSize(10, 10)) << "a miss is asked for again";
    // A name that climbs out of the attachments folder gives no image.
    EXPECT_EQ(model->image("../thread.json", true), std::nullopt);

    folder.writeFile("sources/readme.txt", "read me");
    const std::optional<QString> document = model->saveDocumentAttachment(folder.filePath("sources/readme.txt"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(model->attachmentData(*document), QByteArray("read me"));
}

TEST_F(ChatModelTest, EntriesOfUnknownTypesSurviveLoadingAppendingAndSaving)
{
    // The unknown entry is chosen to be easily damaged: nested values, a null, a fraction and
    // 18446744073709551615, the largest unsigned 64-bit number, which neither a signed 64-bit
    // integer nor a double can hold exactly.
    const Json known = ConversationEntry::userPrompt("hello", at(1)).toJson();
    const Json unknown = JsonText::parse(R"({"type":"hologram","timestamp":2.5,"content":"?",)"
                                         R"("shape":{"sides":[3,1.25,null],"big":18446744073709551615}})");
    // The file has to be in place before the chat is opened, since the model takes its history
    // from there.
    folder.writeFile("Tarnwick/ZRChats/chat/history.json", JsonText::pretty(Json::array({known, unknown})));

    std::shared_ptr<ChatModel> model = openChat();
    ASSERT_EQ(model->entryCount(), 2);
    EXPECT_EQ(model->conversationHistory()[1].type(), ConversationEntry::EntryType::unknown);
    // Appending saves the history as a whole, so the unknown entry has to pass through the writer
    // too.
    model->append(ConversationEntry::userPrompt("after", at(3)));
    ASSERT_TRUE(historyWritten());

    const Json saved = JsonText::parse(folder.readFile("Tarnwick/ZRChats/chat/history.json"));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0], known);
    EXPECT_EQ(saved[1], unknown) << "the unknown entry is written back unchanged";
    EXPECT_EQ(saved[2]["content"], "after");
}

TEST_F(ChatModelTest, ATranscriptReadInTheBackgroundIsWhatAReadAtOnceGives)
{
    ASSERT_TRUE(stateStore->saveThread(makeThread("chat", 1)));
    stateStore->saveConversationHistory(historyOf(3, "stored"), "chat");
    stateStore->waitForPendingWrites();

    std::shared_ptr<ChatModel> model = chats.model("chat", HistoryRead::inBackground);
    EXPECT_TRUE(model->isReadingHistory()) << "the read ends only on the model's own thread";
    EXPECT_TRUE(chats.hasContent("chat")) << "the list answers from the disk while the model reads";
    // Attaching the spies after the read has begun misses nothing: its end is delivered by the
    // event loop, which first runs in the wait below.
    QSignalSpy read(model.get(), &ChatModel::historyRead);
    QSignalSpy changes(model.get(), &ChatModel::conversationHistoryChanged);
    ASSERT_TRUE(read.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_FALSE(model->isReadingHistory());
    EXPECT_EQ(model->conversationHistory(), historyOf(3, "stored"));
    EXPECT_EQ(changes.count(), 0) << "a read is no change of the transcript";
    // Asking again without the background option gives the same model, not a second one with its
    // own transcript.
    EXPECT_EQ(chats.model("chat"), model);
}

TEST_F(ChatModelTest, WhateverAsksForTheTranscriptDuringABackgroundReadWaitsForIt)
{
    ASSERT_TRUE(stateStore->saveThread(makeThread("chat", 1)));
    stateStore->saveConversationHistory(historyOf(2, "stored"), "chat");
    stateStore->waitForPendingWrites();

    std::shared_ptr<ChatModel> model = chats.model("chat", HistoryRead::inBackground);
    QSignalSpy read(model.get(), &ChatModel::historyRead);
    // The append has to finish the read first. Otherwise the new entry could land before the two
    // stored ones or be lost when they arrive.
    model->append(ConversationEntry::userPrompt("added", at(99)));
    EXPECT_FALSE(model->isReadingHistory());
    ASSERT_EQ(model->entryCount(), 3) << "the entry went after the read ones";
    EXPECT_EQ(model->conversationHistory().back().displayText(), "added");
    ASSERT_TRUE(read.wait(testsupport::hangLimitInMilliseconds)) << "the end of the read is still told";
    // The late signal must not put the two stored entries back in place of the three now held.
    EXPECT_EQ(model->entryCount(), 3);
    stateStore->waitForPendingWrites();
    EXPECT_EQ(makeStore()->loadConversationHistory("chat").size(), 3u);
}

TEST_F(ChatModelTest, AModelDroppedDuringABackgroundReadEndsWithIt)
{
    ASSERT_TRUE(stateStore->saveThread(makeThread("chat", 1)));
    stateStore->saveConversationHistory(historyOf(2, "stored"), "chat");
    stateStore->waitForPendingWrites();
    {
        // Built directly and not through chats, so that this block is its sole owner and the model
        // ends at the brace, possibly while the read is still running.
        ChatModel model(*stateStore->loadThread("chat"), stateStore, nullptr, HistoryRead::inBackground);
    }
    // The read's end, queued to a model that is gone, is dropped.
    QCoreApplication::processEvents();
    // Dropping the model must leave the stored history as it was.
    EXPECT_EQ(makeStore()->loadConversationHistory("chat"), historyOf(2, "stored"));
}
