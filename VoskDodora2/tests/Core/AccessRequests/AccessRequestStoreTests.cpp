/*
 * Drives the store that holds at most one access question per chat, through asking, answering,
 * timing out and withdrawal. A test starts an ask, which puts a request up before it returns, then
 * acts as the person or as the agent's turn and lets the event loop settle before it reads the
 * answer. Alongside the answer, tests check the traces a question leaves: the request on the bar,
 * the desktop notification and the analytics events. Sleeps, the desktop and the app's active
 * state are test doubles that the tests steer.
 */
#include "Support/AccessRequestStoreFixture.h"

#include "Core/RunningChats/RunningChats.h"
#include "RunTask.h"

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

class AccessRequestStoreTests : public AccessRequestStoreFixture {
protected:
    // The notification's identifier is built from the chat alone, so a chat's question can be
    // found on the desktop without knowing the request's id.
    QString identifierOf(const QString& chatID) const { return QStringLiteral("tarnwick.access.") + chatID; }
};

TEST_F(AccessRequestStoreTests, ASecondAskWhileAQuestionIsPendingOrAClonesRunsIsBusyAndShowsNothing)
{
    const auto first = ask(gardenChat, clone());
    settle();
    const auto shown = store->request(gardenChat);
    // The counts are taken after settling, when the first question's notification and shown event
    // are already in, so what comes later can be told apart.
    const qsizetype posts = desktop->posted.size();
    const qsizetype sent = events().size();

    const auto whileAsking = ask(gardenChat, folderWrite());
    EXPECT_EQ(whileAsking->answer, AccessRequestAnswer::busy) << "answered at once";
    store->answer(gardenChat, true);
    settle();
    EXPECT_EQ(first->answer, AccessRequestAnswer::allowed);
    // An allowed clone keeps its request, now in the working phase, and so still blocks the chat
    // for the next ask.
    ASSERT_TRUE(store->request(gardenChat));
    EXPECT_EQ(store->request(gardenChat)->phase, AccessRequest::Phase::working);

    const auto whileCloning = ask(gardenChat, clone());
    EXPECT_EQ(whileCloning->answer, AccessRequestAnswer::busy);
    settle();
    EXPECT_EQ(store->request(gardenChat)->id, shown->id);
    EXPECT_EQ(desktop->posted.size(), posts);
    EXPECT_EQ(eventNames().mid(sent), QStringList{"access_request_allowed"}) << "busy sends nothing";
}

TEST_F(AccessRequestStoreTests, ADeclineStandsUntilThePersonWritesAndShowsNothing)
{
    const auto first = ask(looseChat, folderWrite());
    // The answer can follow with no settling between, since the request is in place as soon as the
    // ask returns.
    store->answer(looseChat, false);
    settle();
    EXPECT_EQ(first->answer, AccessRequestAnswer::declined);
    // The counts come after the decline has been reported, so an unchanged count proves the
    // repeated ask sent no event and posted nothing.
    const qsizetype sent = events().size();
    const qsizetype posts = desktop->posted.size();

    const auto again = ask(looseChat, folderWrite());
    EXPECT_EQ(again->answer, AccessRequestAnswer::declinedBefore);
    settle();
    EXPECT_FALSE(store->request(looseChat));
    EXPECT_EQ(events().size(), sent);
    EXPECT_EQ(desktop->posted.size(), posts);

    // Another target, or the same in another chat, is asked.
    const auto elsewhere = ask(gardenChat, folderWrite());
    EXPECT_TRUE(store->request(gardenChat));
    store->withdraw(gardenChat);

    store->forgetDeclinedTargets(looseChat);
    const auto afterWriting = ask(looseChat, folderWrite());
    EXPECT_TRUE(store->request(looseChat)) << "asked again after the person wrote";
    store->answer(looseChat, true);
    settle();
    EXPECT_EQ(afterWriting->answer, AccessRequestAnswer::allowed);
}

TEST_F(AccessRequestStoreTests, ARunThePersonStartedIsAskedDespiteADeclineAndForgetsIt)
{
    ask(looseChat, runCommand());
    store->answer(looseChat, false);
    settle();
    EXPECT_EQ(ask(looseChat, runCommand())->answer, AccessRequestAnswer::declinedBefore);

    // The third argument marks a run that the person started, which gets past the standing decline
    // and shows as outside the turn.
    const auto started = ask(looseChat, runCommand(), true);
    ASSERT_TRUE(store->request(looseChat));
    EXPECT_TRUE(store->request(looseChat)->outsideTurn);
    // A person's run outlives the agent's turn.
    sessions.setRunning(looseChat, false);
    // The chat isn't running any more, which would have withdrawn an agent's question.
    EXPECT_TRUE(store->request(looseChat));
    store->answer(looseChat, true);
    settle();
    EXPECT_EQ(started->answer, AccessRequestAnswer::allowed);

    // After the allowed run even the agent's ask of the same command is put to the person again.
    const auto byTheAgent = ask(looseChat, runCommand());
    EXPECT_TRUE(store->request(looseChat)) << "the decline was forgotten";
    store->withdraw(looseChat);
    settle();
    EXPECT_EQ(byTheAgent->answer, AccessRequestAnswer::withdrawn);
}

// Targets that don't offer a standing permission must treat the press as no press at all, neither
// allowing once nor declining.
TEST_F(AccessRequestStoreTests, AlwaysAllowActsOnlyForTheFiveTargetsThatOfferIt)
{
    struct Case {
        const char* name;
        AccessRequestTarget target;
        bool offersAlwaysAllow;
    };
    const Case cases[] = {
        {"project", {Target::Project{"P-2", "Atlas"}}, true},
        {"repository", clone(), false},
        {"integration tool", {Target::IntegrationTool{"linear", "Linear", "create_issue", "Create an Issue", "x"}}, true},
        {"folder write", folderWrite(), true},
        {"command", {Target::Command{"curl example.com", "Checks"}}, true},
        {"network", {Target::Network{"Fetches"}}, true},
        {"run command", runCommand(), false},
        {"project place", {Target::ProjectPlace{"W", "/srv/w", "/srv/w", false}}, false},
        {"projects folder", {Target::ProjectsFolder{"W"}}, false},
        {"add folder", {Target::AddFolder{"site", "/srv/site", "/srv/site"}}, false},
    };
    // Every round uses the same chat, so each ends its request, by the standing answer or by
    // withdrawal, or the next ask would come back busy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asking = ask(gardenChat, c.target);
        store->answerAlways(gardenChat);
        settle();
        if (c.offersAlwaysAllow) {
            EXPECT_EQ(asking->answer, AccessRequestAnswer::allowedAlways);
            EXPECT_EQ(events().last().properties.value("always"), true);
            continue;
        }
        EXPECT_FALSE(asking->answer) << "nothing happens and the request stays";
        ASSERT_TRUE(store->request(gardenChat));
        EXPECT_EQ(store->request(gardenChat)->phase, AccessRequest::Phase::asking);
        store->withdraw(gardenChat);
        settle();
        EXPECT_EQ(asking->answer, AccessRequestAnswer::withdrawn);
    }
}

TEST_F(AccessRequestStoreTests, AnAllowedCloneStaysWorkingUntilItsAskerOrTheTurnClearsIt)
{
    // The caller chooses the request's id here, so that it can clear this request later and no
    // other.
    const QUuid cloneID = QUuid::createUuid();
    const auto asking = ask(gardenChat, clone(), false, {}, cloneID);
    // The id alone makes the second ask busy; the other chat has no question of its own.
    EXPECT_EQ(ask(looseChat, clone(), false, {}, cloneID)->answer, AccessRequestAnswer::busy)
        << "one id, one question";
    EXPECT_FALSE(store->request(looseChat));
    store->answer(gardenChat, true);
    settle();
    EXPECT_EQ(asking->answer, AccessRequestAnswer::allowed);
    ASSERT_TRUE(store->request(gardenChat));
    EXPECT_EQ(store->request(gardenChat)->phase, AccessRequest::Phase::working);
    EXPECT_EQ(store->request(gardenChat)->title(), QStringLiteral("Cloning github.com/acme/tool"));

    // The bar's buttons do nothing to a running clone; another id clears nothing.
    store->answer(gardenChat, false);
    store->answerAlways(gardenChat);
    store->setRequest(gardenChat, QUuid::createUuid());
    ASSERT_TRUE(store->request(gardenChat));
    // Setting no request under the matching id is how the asker reports the clone done.
    store->setRequest(gardenChat, cloneID);
    EXPECT_FALSE(store->request(gardenChat));
    // The presses and the clearing after the first answer must not resume the waiting coroutine
    // again.
    EXPECT_EQ(asking->resumptions, 1);

    ask(gardenChat, clone());
    store->answer(gardenChat, true);
    settle();
    ASSERT_TRUE(store->request(gardenChat));
    sessions.setRunning(gardenChat, false);
    EXPECT_FALSE(store->request(gardenChat)) << "a running clone goes with its turn";
}

TEST_F(AccessRequestStoreTests, ClearingAFinishedCloneLeavesAnotherQuestionOfTheChatWaiting)
{
    const QUuid cloneID = QUuid::createUuid();
    ask(looseChat, clone(), false, {}, cloneID);
    store->answer(looseChat, true);
    settle();
    // Withdrawal ends the clone's request even in its working phase, leaving the chat free for
    // another question while the tool still holds the old id.
    store->withdraw(looseChat);
    ASSERT_FALSE(store->request(looseChat));

    // The person starts a run; the clone's tool finishes afterwards and clears its own request.
    const auto run = ask(looseChat, runCommand(), true);
    // The late clearing carries the clone's id, which no longer matches the request of this chat,
    // so it has to do nothing.
    store->setRequest(looseChat, cloneID);
    ASSERT_TRUE(store->request(looseChat)) << "the run's question stays on the bar";
    store->answer(looseChat, true);
    settle();
    EXPECT_EQ(run->answer, AccessRequestAnswer::allowed);
}

TEST_F(AccessRequestStoreTests, WithNoAnswerForTenMinutesTheAskIsUnanswered)
{
    const auto asking = ask(gardenChat, folderWrite());
    settle();
    // The limit is a recorded sleep of ten minutes that the test ends by hand, so no real time
    // passes.
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 10min);
    ASSERT_TRUE(desktop->shown.contains(identifierOf(gardenChat)));
    sleeps.runOut(0);
    settle();
    EXPECT_EQ(asking->answer, AccessRequestAnswer::unanswered);
    EXPECT_FALSE(store->request(gardenChat));
    EXPECT_FALSE(desktop->shown.contains(identifierOf(gardenChat)));
    EXPECT_EQ(events().last().name, QStringLiteral("access_request_timed_out"));
    // Not a decline: the same target is asked again.
    ask(gardenChat, folderWrite());
    EXPECT_TRUE(store->request(gardenChat));
}

TEST_F(AccessRequestStoreTests, TheTurnsEndWithdrawsOnlyTheRequestsOfChatsNoLongerRunning)
{
    const auto inGarden = ask(gardenChat, folderWrite());
    const auto loose = ask(looseChat, folderWrite());
    // Both questions belong to agents' turns, and just the chat whose turn ended loses its own.
    sessions.setRunning(gardenChat, false);
    settle();
    EXPECT_EQ(inGarden->answer, AccessRequestAnswer::withdrawn);
    EXPECT_FALSE(loose->answer);
    EXPECT_TRUE(store->request(looseChat));
}

TEST_F(AccessRequestStoreTests, TheNotificationIsPostedWhenShownAndRemovedWhenTheRequestEnds)
{
    // The command has two lines and a token in the second: the title must stop after the first
    // line and the body must not carry the token to the desktop.
    const AccessRequestTarget command{Target::Command{"cd app\ncurl -H 'Authorization: Bearer s3cret' x", "Checks."}};
    ask(gardenChat, command);
    EXPECT_TRUE(desktop->posted.isEmpty()) << "posted once the request is in place";
    settle();
    ASSERT_EQ(desktop->posted.size(), 1);
    const LocalNotification& posted = desktop->posted[0];
    EXPECT_EQ(posted.identifier, identifierOf(gardenChat));
    EXPECT_EQ(posted.title, QStringLiteral("Garden wants to run cd app"));
    EXPECT_EQ(posted.body, store->request(gardenChat)->notificationBody());
    EXPECT_FALSE(posted.body.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(posted.userInfo, (QVariantMap{{"chatID", gardenChat}, {"kind", "access_request"}}));
    EXPECT_EQ(posted.urgency, NotificationUrgency::normal);

    // Removal happens within the answer itself; the checks follow with no settling.
    store->answer(gardenChat, false);
    EXPECT_FALSE(desktop->shown.contains(identifierOf(gardenChat)));
    EXPECT_TRUE(desktop->removed.contains(identifierOf(gardenChat)));
}

TEST_F(AccessRequestStoreTests, NothingIsPostedWhenThePersonLooksAtTheChatOrTheDesktopRefuses)
{
    notifications.chatAppeared(gardenChat);
    ask(gardenChat, folderWrite());
    settle();
    EXPECT_TRUE(desktop->posted.isEmpty()) << "the chat is on screen in the active app";

    // Leaving the app posts every question still asking.
    appState.setActive(false);
    settle();
    EXPECT_EQ(desktop->postedAs(identifierOf(gardenChat)).size(), 1);
    store->withdraw(gardenChat);

    desktop->postingAllowed = false;
    ask(looseChat, folderWrite());
    // Asking, notifyPending and leaving the app are three occasions for a post, and a refusing
    // desktop has to block each one.
    store->notifyPending(looseChat);
    appState.setActive(true);
    appState.setActive(false);
    settle();
    EXPECT_TRUE(desktop->postedAs(identifierOf(looseChat)).isEmpty());
}

TEST_F(AccessRequestStoreTests, AFailedPostIsLoggedAndNotRetriedUntilTheNextOccasion)
{
    desktop->failsToPost = true;
    ask(looseChat, folderWrite());
    settle();
    const auto logged = environment.logger->eventsWithAction(QStringLiteral("deliverNotification"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("A notification could not be posted"));
    // The desktop works again from here, yet settling brings no second try; the notifyPending call
    // does.
    desktop->failsToPost = false;
    settle();
    EXPECT_TRUE(desktop->posted.isEmpty());
    store->notifyPending(looseChat);
    settle();
    EXPECT_EQ(desktop->postedAs(identifierOf(looseChat)).size(), 1);
}

TEST_F(AccessRequestStoreTests, OnlyAskingRequestsArePostedAgainWhenTheAppLeavesTheFront)
{
    ask(gardenChat, clone());
    ask(looseChat, folderWrite());
    settle();
    // Allowing moves the clone from asking to working, so leaving the app finds one question to
    // post rather than two.
    store->answer(gardenChat, true);
    const qsizetype posts = desktop->posted.size();
    appState.setActive(false);
    settle();
    const auto again = desktop->posted.mid(posts);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].identifier, identifierOf(looseChat));
    store->notifyPending(gardenChat);
    settle();
    EXPECT_EQ(desktop->posted.size(), posts + 1) << "a running clone asks nothing";
}

TEST_F(AccessRequestStoreTests, ARequestAnsweredWhileItsNotificationIsPostedHasItRemovedAgain)
{
    // The answer arrives from inside the post, before it has finished, so removing the
    // notification at that moment may come too early. Once the post completes, the store has to
    // see that its request is over and take it down.
    desktop->whilePosting = [this](const LocalNotification&) { store->answer(looseChat, true); };
    const auto asking = ask(looseChat, folderWrite());
    settle();
    EXPECT_EQ(asking->answer, AccessRequestAnswer::allowed);
    EXPECT_EQ(desktop->posted.size(), 1);
    EXPECT_FALSE(desktop->shown.contains(identifierOf(looseChat)));
}

TEST_F(AccessRequestStoreTests, AnalyticsDescribeTheTargetTheChatAndItsProject)
{
    // Four events come in order: shown and allowed for the garden chat, then shown and denied for
    // the other, which the indices below rely on.
    ask(gardenChat, clone());
    store->answer(gardenChat, true);
    ask(looseChat, folderWrite());
    store->answer(looseChat, false);
    settle();
    const auto sent = events();
    ASSERT_EQ(sent.size(), 4);

    const QVariantMap shownInGarden = sent[0].properties;
    EXPECT_EQ(sent[0].name, QStringLiteral("access_request_shown"));
    EXPECT_EQ(shownInGarden,
              (QVariantMap{{"target_kind", "clone"}, {"is_github", true}, {"destination", "into_project"},
                           {"becomes_folder", false}, {"chat_id", gardenChat}, {"in_project", true},
                           {"project_id", garden()->id()}, {"has_server_project_id", false}}));
    EXPECT_EQ(sent[1].name, QStringLiteral("access_request_allowed"));
    EXPECT_EQ(sent[1].properties.value("always"), false);
    // The person answers at once in this test, so the latency may well be 0 milliseconds.
    EXPECT_GE(sent[1].properties.value("latency_ms").toLongLong(), 0);

    EXPECT_EQ(sent[3].name, QStringLiteral("access_request_denied"));
    EXPECT_EQ(sent[3].properties.value("in_project"), false);
    EXPECT_EQ(sent[3].properties.value("chat_id"), looseChat);
    EXPECT_FALSE(sent[3].properties.contains("project_id"));
    EXPECT_TRUE(sent[3].properties.contains("latency_ms"));
    EXPECT_EQ(store->request(gardenChat)->chatProjectName, QStringLiteral("Garden"));
}

TEST_F(AccessRequestStoreTests, AskingWhereNewProjectsGoTakesTheChosenFolderOnly)
{
    // The task starts running when it is made, so the question is already up when the choice is
    // made; runTask then waits for the folder or throws the refusal.
    const auto chooses = [this](const QString& chatID, std::function<void()> choice) {
        QCoro::Task<QString> asking = store->askForProjectsFolder(QStringLiteral("Weather"), chatID, {});
        choice();
        return testsupport::runTask(std::move(asking));
    };
    EXPECT_EQ(chooses(gardenChat, [&] { store->chooseFolder(QStringLiteral("/srv/projects"), gardenChat); }),
              QStringLiteral("/srv/projects"));

    // Allowing without naming a folder gives no place to put projects, and so counts as a decline.
    const std::pair<std::function<void()>, AccessRequestAnswer> refusals[] = {
        {[&] { store->answer(gardenChat, true); }, AccessRequestAnswer::declined},
        {[&] { store->answer(gardenChat, false); }, AccessRequestAnswer::declined},
        {[&] { store->withdraw(gardenChat); }, AccessRequestAnswer::withdrawn},
    };
    for (const auto& [refusal, answer] : refusals) {
        // Each round asks for the same thing, and a decline left standing would give
        // declinedBefore instead of the expected answer.
        store->forgetDeclinedTargets(gardenChat);
        try {
            chooses(gardenChat, refusal);
            ADD_FAILURE() << "no folder was chosen";
        } catch (const AccessRequestAnswerError& error) {
            EXPECT_EQ(error.answer(), answer);
        }
    }

    // A folder offered to another kind of question is not taken.
    const auto asking = ask(looseChat, folderWrite());
    store->chooseFolder(QStringLiteral("/srv/other"), looseChat);
    EXPECT_FALSE(asking->answer);
    store->withdraw(looseChat);
}

} // namespace
} // namespace vosk::testing

namespace vosk::testing {
namespace {

TEST(AccessRequestSharedStoreTests, IsMadeOnFirstUseOverTheApplicationsRunningChats)
{
    AccessRequestStore& store = AccessRequestStore::shared();
    EXPECT_EQ(&store, &AccessRequestStore::shared());
    const QString chatID = QStringLiteral("shared-store-chat");
    RunningChats::shared().setRunning(chatID, true);
    QCoro::Task<AccessRequestAnswer> asking =
        store.ask(chatID, {AccessRequestTarget::Network{QStringLiteral("Fetches")}}, false, {});
    ASSERT_TRUE(store.request(chatID));
    EXPECT_EQ(store.request(chatID)->chatProjectName, std::nullopt) << "no projects to find it in";
    // Ending the chat in the shared running chats withdraws the question, which proves the shared
    // store listens to them.
    RunningChats::shared().setRunning(chatID, false);
    EXPECT_EQ(testsupport::runTask(std::move(asking)), AccessRequestAnswer::withdrawn);
    // Dropping the shared store keeps this test's state out of later tests.
    AccessRequestStore::setSharedForTesting(nullptr);
}

} // namespace
} // namespace vosk::testing
