/*
 * Checks that a press on the bar for a folder-write question turns into the matching answer for
 * the agent. An ask starts a coroutine, the store then shows a request, a press on the store ends
 * it, and the coroutine resumes with the kind and sentence to compare. The event loop has to turn
 * between these steps.
 */
#include "Core/AccessRequests/AccessRequestAnswer.h"
#include "Core/AccessRequests/AccessRequestFolderWriteAsker.h"
#include "Support/AccessRequestStoreFixture.h"

namespace vosk::testing {
namespace {

using AccessRequestFolderWriteAskerTest = AccessRequestStoreFixture;

struct Heard {
    std::optional<FolderWriteAnswer> answer;
};

// Parameters are taken by value so that they live in the coroutine's frame across the wait; the
// shared result outlives a caller that drops it. The asker is a bare pointer and must outlast the
// ask.
QCoro::Task<> askInto(AccessRequestFolderWriteAsker* asker, FolderWriteQuestion question, std::shared_ptr<Heard> heard)
{
    heard->answer = co_await asker->ask(std::move(question));
}

TEST_F(AccessRequestFolderWriteAskerTest, TheBarsAnswerBecomesTheOutsideWritesAnswer)
{
    const QString subject = QStringLiteral("changing files in ~/site");
    struct Case {
        std::function<void(AccessRequestStore&, const QString&)> press;
        FolderWriteAnswer::Kind kind;
        QString sentence;
    };
    const std::vector<Case> cases{
        {[](AccessRequestStore& bar, const QString& chat) { bar.answer(chat, true); }, FolderWriteAnswer::Kind::allowed, {}},
        {[](AccessRequestStore& bar, const QString& chat) { bar.answerAlways(chat); }, FolderWriteAnswer::Kind::allowedAlways, {}},
        {[](AccessRequestStore& bar, const QString& chat) { bar.answer(chat, false); }, FolderWriteAnswer::Kind::refused,
         textForAgent(AccessRequestAnswer::declined, subject)},
        {[](AccessRequestStore& bar, const QString& chat) { bar.withdraw(chat); }, FolderWriteAnswer::Kind::refused,
         textForAgent(AccessRequestAnswer::withdrawn, subject)},
    };
    AccessRequestFolderWriteAsker asker(store.get());
    for (const Case& one : cases) {
        auto heard = std::make_shared<Heard>();
        askInto(&asker, {gardenChat, QStringLiteral("/srv/site"), QStringLiteral("~/site"), subject}, heard);
        settle();
        const auto shown = store->request(gardenChat);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->target, (Target{Target::FolderWrite{QStringLiteral("/srv/site"), QStringLiteral("~/site")}}));
        one.press(*store, gardenChat);
        settle();
        ASSERT_TRUE(heard->answer);
        EXPECT_EQ(heard->answer->kind, one.kind);
        EXPECT_EQ(heard->answer->sentenceForAgent, one.sentence);
        // The cases share one target, so the refusal in the third would otherwise answer the
        // fourth with no question shown.
        store->forgetDeclinedTargets(gardenChat);
    }
}

} // namespace
} // namespace vosk::testing
