/*
 * Checks that a pending request ends exactly once, by the first thing that ends it, whatever comes
 * after. Tests ask through the fixture's ask, whose record holds the answer and counts
 * resumptions, then end the request with bringAbout or direct calls. settle() between steps lets
 * the asker resume; where it is left out, the next step meets a request whose ending is still
 * under way. Events, sleeps and the desktop's notifications then show what was sent and stopped.
 */
#include "Support/AccessRequestStoreFixture.h"

#include "RunTask.h"

#include <thread>

namespace vosk::testing {
namespace {

// What can end a pending request.
enum class Ending { allow, decline, allowAlways, timerRunsOut, withdrawal, turnEnds, cancellation };

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::allow:
        return "allow";
    case Ending::decline:
        return "decline";
    case Ending::allowAlways:
        return "always allow";
    case Ending::timerRunsOut:
        return "timer";
    case Ending::withdrawal:
        return "withdrawal";
    case Ending::turnEnds:
        return "end of turn";
    case Ending::cancellation:
        return "cancellation";
    }
    return "";
}

// What the asker gets, and the one analytics event that follows access_request_shown.
struct Outcome {
    AccessRequestAnswer answer;
    const char* event;
};

// Allowing once and always send the same event and differ only in the answer; withdrawal, end of
// turn and cancellation cannot be told apart by either.
Outcome outcomeOf(Ending ending)
{
    switch (ending) {
    case Ending::allow:
        return {AccessRequestAnswer::allowed, "access_request_allowed"};
    case Ending::decline:
        return {AccessRequestAnswer::declined, "access_request_denied"};
    case Ending::allowAlways:
        return {AccessRequestAnswer::allowedAlways, "access_request_allowed"};
    case Ending::timerRunsOut:
        return {AccessRequestAnswer::unanswered, "access_request_timed_out"};
    case Ending::withdrawal:
    case Ending::turnEnds:
    case Ending::cancellation:
        return {AccessRequestAnswer::withdrawn, "access_request_withdrawn"};
    }
    return {};
}

// Kept by hand: an ending added to the enum is tried only once it is listed here. Seven endings
// make 49 pairs.
const Ending allEndings[] = {Ending::allow,      Ending::decline,  Ending::allowAlways, Ending::timerRunsOut,
                             Ending::withdrawal, Ending::turnEnds, Ending::cancellation};

class AccessRequestStoreRaceTests : public AccessRequestStoreFixture {
protected:
    // Brings one ending about for the chat's pending request.
    void bringAbout(Ending ending, const QString& chatID, std::size_t timer, const duzudevi::CancellationToken& token)
    {
        switch (ending) {
        case Ending::allow:
            store->answer(chatID, true);
            return;
        case Ending::decline:
            store->answer(chatID, false);
            return;
        case Ending::allowAlways:
            store->answerAlways(chatID);
            return;
        case Ending::timerRunsOut:
            sleeps.runOut(timer);
            return;
        case Ending::withdrawal:
            store->withdraw(chatID);
            return;
        case Ending::turnEnds:
            sessions.setRunning(chatID, false);
            return;
        case Ending::cancellation:
            token.cancel();
            return;
        }
    }
};

TEST_F(AccessRequestStoreRaceTests, EveryAskResumesOnceWithTheFirstEndingWhateverComesAfter)
{
    for (const Ending first : allEndings) {
        for (const Ending second : allEndings) {
            SCOPED_TRACE(std::string(nameOf(first)) + " then " + nameOf(second));
            // One store serves all pairs, so what the last pair left behind is undone first: an
            // ended turn, and a decline that would answer the next ask for the same folder by
            // itself.
            sessions.setRunning(gardenChat, true);
            store->forgetDeclinedTargets(gardenChat);
            const qsizetype eventsBefore = events().size();
            // The number of sleeps so far is the index the next one gets, so this names the timer
            // that the ask below starts.
            const std::size_t timer = sleeps.sleeps().size();
            // New for each pair, because a cancelled token would withdraw the next ask at once.
            const duzudevi::CancellationToken token;

            const auto asking = ask(gardenChat, folderWrite(), false, token);
            ASSERT_TRUE(store->request(gardenChat));
            settle();
            bringAbout(first, gardenChat, timer, token);
            settle();
            bringAbout(second, gardenChat, timer, token);
            settle();

            const Outcome expected = outcomeOf(first);
            EXPECT_EQ(asking->resumptions, 1);
            EXPECT_EQ(asking->answer, expected.answer);
            EXPECT_FALSE(store->request(gardenChat)) << "the bar is gone";
            // A timer that ran out by itself was never cancelled, so that ending is exempt.
            EXPECT_TRUE(sleeps.isCancelled(timer) || first == Ending::timerRunsOut) << "the timer is stopped";
            EXPECT_FALSE(desktop->shown.contains(QStringLiteral("tarnwick.access.") + gardenChat));
            const auto sent = events().mid(eventsBefore);
            ASSERT_EQ(sent.size(), 2) << "shown, then one ending";
            EXPECT_EQ(sent[0].name, QStringLiteral("access_request_shown"));
            EXPECT_EQ(sent[1].name, QString::fromLatin1(expected.event));
        }
    }
}

TEST_F(AccessRequestStoreRaceTests, AnAnswerRightAfterTheTimerRunsOutWinsWhenItIsHeardFirst)
{
    const auto asking = ask(looseChat, folderWrite());
    // No settle() follows, so the timer has run out but the store has not yet acted on it; the
    // answer still finds the request pending.
    sleeps.runOut(0);
    store->answer(looseChat, true);
    store->answer(looseChat, false);
    settle();
    EXPECT_EQ(asking->answer, AccessRequestAnswer::allowed);
    EXPECT_EQ(asking->resumptions, 1);
    EXPECT_EQ(eventNames(), (QStringList{"access_request_shown", "access_request_allowed"}));
    // The decline came too late to be remembered.
    const auto again = ask(looseChat, folderWrite());
    // A remembered decline would have refused this ask without showing it, so a pending request
    // proves the late answer had no effect.
    EXPECT_TRUE(store->request(looseChat));
    store->withdraw(looseChat);
    settle();
    EXPECT_EQ(again->answer, AccessRequestAnswer::withdrawn);
}

TEST_F(AccessRequestStoreRaceTests, CancellationBeforeTheRequestIsRegisteredShowsAndSendsNothing)
{
    const duzudevi::CancellationToken token;
    token.cancel();
    const auto asking = ask(gardenChat, folderWrite(), false, token);
    EXPECT_EQ(asking->answer, AccessRequestAnswer::withdrawn) << "answered at once";
    settle();
    EXPECT_EQ(asking->resumptions, 1);
    EXPECT_FALSE(store->request(gardenChat));
    EXPECT_TRUE(sleeps.sleeps().empty());
    EXPECT_TRUE(desktop->posted.isEmpty());
    EXPECT_TRUE(events().isEmpty());
    // Nothing was declined, and the chat may ask at once.
    const auto next = ask(gardenChat, folderWrite());
    EXPECT_TRUE(store->request(gardenChat));
    store->answer(gardenChat, true);
    settle();
    EXPECT_EQ(next->answer, AccessRequestAnswer::allowed);
}

TEST_F(AccessRequestStoreRaceTests, CancellationFromAnotherThreadEndsTheRequestOnThisOne)
{
    const duzudevi::CancellationToken token;
    const auto asking = ask(gardenChat, folderWrite(), false, token);
    settle();
    // The thread's copy of the token shares its state with ours. After join the cancellation is
    // done, but its effect still has to reach this thread, hence the wait below.
    std::thread([token] { token.cancel(); }).join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return asking->answer.has_value(); }));
    EXPECT_EQ(asking->answer, AccessRequestAnswer::withdrawn);
    store->answer(gardenChat, true);
    settle();
    EXPECT_EQ(asking->resumptions, 1);
    EXPECT_EQ(eventNames(), (QStringList{"access_request_shown", "access_request_withdrawn"}));
}

TEST_F(AccessRequestStoreRaceTests, AStoreThatGoesAwayLeavesNoAskerWaiting)
{
    const auto asking = ask(gardenChat, folderWrite());
    const auto other = ask(looseChat, runCommand(), true);
    // Destroys the store while two chats wait on it. Both askers must still resume, and their
    // timers, 0 and 1 in order of asking, must be cancelled.
    store.reset();
    settle();
    EXPECT_EQ(asking->answer, AccessRequestAnswer::withdrawn);
    EXPECT_EQ(other->answer, AccessRequestAnswer::withdrawn);
    EXPECT_TRUE(sleeps.isCancelled(0));
    EXPECT_TRUE(sleeps.isCancelled(1));
}

} // namespace
} // namespace vosk::testing
