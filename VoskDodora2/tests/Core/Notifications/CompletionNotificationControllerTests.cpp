/*
 * Drives CompletionNotificationController against a recording notification center, so the tests
 * can read back what was posted, what is still shown and what was taken back. Whether something
 * goes out depends on two inputs the tests change: the active flag in AppState and the chat last
 * reported through chatAppeared. The dotted identifier gives a notification its category, while
 * clearing and presentation find the chat in the chatID entry of userInfo. The center installed
 * through setShared belongs to the whole process, so the test that installs one also resets it.
 */
#include "Core/Application/AppState.h"
#include "Core/Notifications/CompletionNotificationController.h"

#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"

#include "CapturingLogger.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A chat on screen holds a post back only while the app is active; sending the app behind or
// leaving the chat is enough to let it through. The false results here have three causes: a
// watched chat, a desktop that allows no posting, and a post that failed. Of these, the failed
// post is the one that is logged.
TEST(CompletionNotificationControllerTests, PostsOnlyWhenThePersonIsNotLookingAndTheDesktopTakesIt)
{
    testsupport::ScopedCapturingLogger logger;
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    // Starts with the app active, which the first expectation needs: with the app behind, the chat
    // on screen would hold nothing back.
    AppState appState(true);
    CompletionNotificationController controller(appState, desktop);
    const LocalNotification notification{QStringLiteral("tarnwick.access.c1"), QStringLiteral("Title"),
                                         QStringLiteral("Body"), {{QStringLiteral("chatID"), QStringLiteral("c1")}}};

    controller.chatAppeared(QStringLiteral("c1"));
    EXPECT_FALSE(controller.deliver(notification, QStringLiteral("c1"))) << "on screen in the active app";
    appState.setActive(false);
    EXPECT_TRUE(controller.deliver(notification, QStringLiteral("c1"))) << "on screen, but the app is behind";
    appState.setActive(true);
    controller.chatDisappeared(QStringLiteral("c1"));
    EXPECT_TRUE(controller.deliver(notification, QStringLiteral("c1")));
    // The controller adds a kind to userInfo before it posts, so the recorded copies differ from
    // the notification passed in. An identifier under tarnwick.access. gets access_request. Three
    // deliveries were tried so far and one was refused, hence two equal entries.
    const LocalNotification kinded = CompletionNotificationController::withKind(notification, QStringLiteral("access_request"));
    EXPECT_EQ(desktop->posted, (QList<LocalNotification>{kinded, kinded}));

    desktop->postingAllowed = false;
    EXPECT_FALSE(controller.deliver(notification, QStringLiteral("c1")));
    EXPECT_TRUE(logger->events().isEmpty()) << "not allowed is no failure";

    desktop->postingAllowed = true;
    desktop->failsToPost = true;
    EXPECT_FALSE(controller.deliver(notification, QStringLiteral("c1")));
    // The logger has captured since the start of the test, so a count of one also shows that the
    // earlier deliveries logged nothing under this action. The size is asserted because the next
    // line indexes the list.
    const auto logged = logger->eventsWithAction(QStringLiteral("deliverNotification"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("A notification could not be posted"));
}

// With nothing installed, shared() still returns an object that can be called: it reports posting
// as not allowed and turns posts down, so a caller sees an ordinary refusal instead of a null
// pointer. The first lines hold only if no earlier test in the process left a center installed.
TEST(CompletionNotificationControllerTests, TheAppHasNoDesktopToPostToUntilOneIsInstalled)
{
    const std::shared_ptr<NotificationCenter> none = NotificationCenter::shared();
    EXPECT_FALSE(none->isPostingAllowed());
    EXPECT_FALSE(none->post({QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("b"), {}}));

    // A controller made before the desktop's center is installed posts to it once it is.
    AppState appState(false);
    // Leaving out the center argument makes this controller use the shared center. It must be
    // built before setShared below, or the test would not show that the center is looked up late.
    CompletionNotificationController controller(appState);
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    NotificationCenter::setShared(desktop);
    EXPECT_EQ(NotificationCenter::shared(), desktop);
    EXPECT_TRUE(controller.deliver({QStringLiteral("tarnwick.completion.x"), QStringLiteral("t"), QStringLiteral("b"), {}}, "c"));
    EXPECT_EQ(desktop->posted.size(), 1);
    // Takes the recorder out again, since the shared center would otherwise outlive this test and
    // receive posts from later ones. Passing null does not make shared() return null: the call
    // after it goes through and reports posting as not allowed.
    NotificationCenter::setShared(nullptr);
    EXPECT_FALSE(NotificationCenter::shared()->isPostingAllowed());
}

// The match is made on chatID in userInfo, not on the identifier: these identifiers end in 1, 2
// and 3 and name no chat. Clearing also crosses categories, so both the completion and the paused
// notification of c1 go.
TEST(CompletionNotificationControllerTests, ClearingAChatTakesBackOnlyTheNotificationsThatNameIt)
{
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState(false);
    CompletionNotificationController controller(appState, desktop);
    const auto notificationOf = [](const QString& identifier, const QString& chatID) {
        return LocalNotification{identifier, QStringLiteral("Finished"), QString(), {{QStringLiteral("chatID"), chatID}}};
    };
    controller.deliver(notificationOf("tarnwick.completion.1", "c1"), "c1");
    controller.deliver(notificationOf("tarnwick.completion.2", "c2"), "c2");
    controller.deliver(notificationOf("tarnwick.paused.3", "c1"), "c1");

    controller.clearDelivered("c1");
    EXPECT_EQ(desktop->shown.keys(), QStringList{"tarnwick.completion.2"});
    // By now nothing shown names c1, so a second clearing must add nothing to removed. Without
    // that rule the list would hold four entries instead of two.
    controller.clearDelivered("c1");
    EXPECT_EQ(desktop->removed, (QStringList{"tarnwick.completion.1", "tarnwick.paused.3"})) << "each taken back once";
}

// For a publish the active flag alone decides, with no chat taken into account. The posted
// identifier is tarnwick.publish. followed by the key exactly as given, so p1.site becomes
// tarnwick.publish.p1.site and none.. keeps both of its dots.
TEST(CompletionNotificationControllerTests, APublishFinishIsPostedOnlyWhileTheAppIsBehind)
{
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState(true);
    CompletionNotificationController controller(appState, desktop);

    controller.notifyPublished(QStringLiteral("p1.site"), QStringLiteral("p1"), QStringLiteral("Published — site"),
                               QStringLiteral("Live at site.example"));
    EXPECT_TRUE(desktop->posted.isEmpty()) << "the app is active";

    appState.setActive(false);
    controller.notifyPublished(QStringLiteral("p1.site"), QStringLiteral("p1"), QStringLiteral("Published — site"),
                               QStringLiteral("Live at site.example"));
    // Without a project the projectID entry is left out altogether, not stored empty; the exact
    // comparison below would fail on an extra key.
    controller.notifyPublished(QStringLiteral("none.."), std::nullopt, QStringLiteral("Preview ready — web"),
                               QStringLiteral("Tap Run to open it."));
    EXPECT_EQ(desktop->posted,
              (QList<LocalNotification>{{QStringLiteral("tarnwick.publish.p1.site"), QStringLiteral("Published — site"),
                                         QStringLiteral("Live at site.example"),
                                         {{QStringLiteral("projectID"), QStringLiteral("p1")},
                                          {QStringLiteral("kind"), QStringLiteral("publish")}}},
                                        {QStringLiteral("tarnwick.publish.none.."), QStringLiteral("Preview ready — web"),
                                         QStringLiteral("Tap Run to open it."), {{QStringLiteral("kind"), QStringLiteral("publish")}}}}));

    // The app is still behind, so the permission is the one thing that can stop this post, and the
    // count stays at two.
    desktop->postingAllowed = false;
    controller.notifyPublished(QStringLiteral("p1.site"), QStringLiteral("p1"), QStringLiteral("t"), QStringLiteral("b"));
    EXPECT_EQ(desktop->posted.size(), 2) << "the desktop takes no notifications";
}

// Presentation is decided in layers. The identifier's prefix comes first: unknown prefixes and
// tarnwick.foreground. show nothing, even with the app behind, and sign-in, publish and allowance
// notices show only with the app behind. The remaining categories are hidden just when their chat
// is on screen in the active app.
TEST(CompletionNotificationControllerTests, APresentationShowsOnlyWhatThePersonIsNotLookingAt)
{
    AppState appState(true);
    CompletionNotificationController controller(appState, std::make_shared<RecordingNotificationCenter>());
    // Chat a stays on screen for the whole table; the loop changes only the active flag. A row
    // naming a therefore tests the watched chat, and a row naming b tests another one.
    controller.chatAppeared(QStringLiteral("a"));
    using Presentation = CompletionNotificationController::Presentation;
    // An invalid QVariant, the default, leaves chatID out of userInfo, which gives the rows where
    // no chat is named. The parameter is a QVariant and not a string so that a row can also pass a
    // number.
    const auto about = [](const QString& identifier, const QVariant& chatID = {}) {
        LocalNotification notification{identifier, QStringLiteral("t"), QStringLiteral("b"), {}};
        if (chatID.isValid())
            notification.userInfo.insert(QStringLiteral("chatID"), chatID);
        return notification;
    };
    struct Case {
        const char* what;
        LocalNotification notification;
        bool active;
        Presentation expected;
    };
    // Two rows pin down less obvious rules. A chatID of 7 is not text, so it names no chat, and
    // the a at the end of tarnwick.access.a is not used in its place: the banner shows. The
    // publish row with chat b stays hidden although b is not on screen, because its category
    // outranks the chat.
    const QList<Case> cases{
        {"the chat on screen", about("tarnwick.completion.1", "a"), true, Presentation::none},
        {"another chat", about("tarnwick.completion.2", "b"), true, Presentation::bannerListSound},
        {"the chat on screen, app behind", about("tarnwick.paused.3", "a"), false, Presentation::bannerListSound},
        {"a chat id that is no text", about("tarnwick.access.a", 7), true, Presentation::bannerListSound},
        {"no chat named", about("tarnwick.question.a"), true, Presentation::bannerListSound},
        {"a sign-in while a chat is in front", about("tarnwick.signin.vosk"), true, Presentation::none},
        {"a sign-in, app behind", about("tarnwick.signin.vosk"), false, Presentation::bannerListSound},
        {"a publish, app active", about("tarnwick.publish.p.o", "b"), true, Presentation::none},
        {"a publish, app behind", about("tarnwick.publish.p.o"), false, Presentation::bannerListSound},
        {"the allowance, app active", about("tarnwick.allowance.reset"), true, Presentation::none},
        {"the allowance, app behind", about("tarnwick.allowance.reset"), false, Presentation::bannerListSound},
        {"outside the scheme", about("tarnwick.foreground.b.x", "b"), false, Presentation::none},
        {"another app's", about("quiverbox.preview.1"), false, Presentation::none},
    };
    for (const Case& test : cases) {
        appState.setActive(test.active);
        EXPECT_EQ(controller.presentationOptions(test.notification), test.expected) << test.what;
    }
}

// The kind comes from the identifier's prefix unless the poster has already put one in userInfo.
// The same value goes into the posted notification and into the analytics event, and the event is
// recorded only after a post that succeeded.
TEST(CompletionNotificationControllerTests, EachPostCarriesItsKindAndIsCounted)
{
    ScopedRecordingAnalytics analytics;
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState(false);
    CompletionNotificationController controller(appState, desktop);
    // The part after the category does not matter, and a prefix with no kind of its own, such as
    // tarnwick.allowance., falls back to other.
    const QList<std::pair<QString, QString>> kinds{{"tarnwick.completion.X", "finished"},
                                                   {"tarnwick.paused.X", "interrupted"},
                                                   {"tarnwick.access.c", "access_request"},
                                                   {"tarnwick.question.c", "integration_question"},
                                                   {"tarnwick.offer.c", "integration_offer"},
                                                   {"tarnwick.signin.github", "sign_in"},
                                                   {"tarnwick.publish.none.o", "publish"},
                                                   {"tarnwick.allowance.reset", "other"}};
    for (const auto& [identifier, kind] : kinds)
        EXPECT_EQ(CompletionNotificationController::kindName(identifier), kind) << identifier.toStdString();

    // By its prefix this one would be interrupted, so finding failed further down proves that the
    // given kind was kept and not overwritten.
    ASSERT_TRUE(controller.deliver({QStringLiteral("tarnwick.paused.A"), QStringLiteral("t"), QStringLiteral("b"),
                                    {{QStringLiteral("kind"), QStringLiteral("failed")}}},
                                   QStringLiteral("c")));
    ASSERT_TRUE(controller.deliver({QStringLiteral("tarnwick.offer.c"), QStringLiteral("t"), QStringLiteral("b"), {}}, QString()));
    ASSERT_EQ(desktop->posted.size(), 2);
    EXPECT_EQ(desktop->posted[0].userInfo.value(QStringLiteral("kind")), QStringLiteral("failed")) << "the poster's kind stays";
    EXPECT_EQ(desktop->posted[1].userInfo.value(QStringLiteral("kind")), QStringLiteral("integration_offer"));
    const auto delivered = analytics.client().events(QStringLiteral("notification_delivered"));
    ASSERT_EQ(delivered.size(), 2);
    // Compares the whole map, so any additional property, such as the title or body text, would
    // fail here.
    EXPECT_EQ(delivered[0].properties, (QVariantMap{{QStringLiteral("kind"), QStringLiteral("failed")},
                                                    {QStringLiteral("app_active"), false},
                                                    {QStringLiteral("chat_id"), QStringLiteral("c")}}));
    // The second delivery passed an empty chat ID, and then the property is absent instead of
    // being sent as an empty string.
    EXPECT_FALSE(delivered[1].properties.contains(QStringLiteral("chat_id")));

    desktop->failsToPost = true;
    EXPECT_FALSE(controller.deliver({QStringLiteral("tarnwick.offer.c"), QStringLiteral("t"), QStringLiteral("b"), {}}, QString()));
    EXPECT_EQ(analytics.client().events(QStringLiteral("notification_delivered")).size(), 2) << "a refused post is not counted";
}

// A completion that is really delivered replaces the chat's foreground notices. The two steps are
// tied together: if the completion is held back because the person is watching, the notices stay
// too.
TEST(CompletionNotificationControllerTests, AFinishedTurnTakesTheChatsForegroundNoticesWithIt)
{
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState(false);
    CompletionNotificationController controller(appState, desktop);
    // Puts the notices straight into shown, bypassing the controller, so posted and removed start
    // out empty. c12 is there because its identifier also begins with tarnwick.foreground.c1: the
    // match has to include the dot after the chat ID, or c12 would be cleared along with c1.
    for (const QString identifier : {"tarnwick.foreground.c1.run", "tarnwick.foreground.c12.run", "tarnwick.foreground.c2.x"})
        desktop->shown.insert(identifier, {identifier, QString(), QString(), {}});

    controller.notifyTurnEnded(QStringLiteral("c1"), QStringLiteral("Garden"), QStringLiteral("All done."));
    ASSERT_EQ(desktop->posted.size(), 1);
    // Refers to an element inside desktop->posted, so it is used up before the next
    // notifyTurnEnded, which could grow the list and move its elements.
    const LocalNotification& posted = desktop->posted[0];
    EXPECT_TRUE(posted.identifier.startsWith(QStringLiteral("tarnwick.completion.")));
    // tarnwick.completion. is 20 characters long, so mid(20) is the part that follows. Digits and
    // hyphens are unchanged by toUpper, so the comparison fails only on lower-case letters.
    EXPECT_EQ(posted.identifier.mid(20), posted.identifier.mid(20).toUpper()) << "an upper-case UUID";
    EXPECT_EQ(posted.title, QStringLiteral("Finished \u2014 Garden"));
    EXPECT_EQ(posted.body, QStringLiteral("All done."));
    EXPECT_EQ(desktop->removed, QStringList{QStringLiteral("tarnwick.foreground.c1.run")}) << "only chat c1's";

    appState.setActive(true);
    // Chat c2 still has tarnwick.foreground.c2.x in shown, so there is something that a wrongly
    // run clearing would take away.
    controller.chatAppeared(QStringLiteral("c2"));
    controller.notifyTurnEnded(QStringLiteral("c2"), QStringLiteral("Garden"), QStringLiteral("All done."));
    EXPECT_EQ(desktop->posted.size(), 1) << "the person watches chat c2";
    EXPECT_EQ(desktop->removed.size(), 1) << "nothing delivered, nothing cleared";
}

// Each sync compares the list it reads with what is already known: new entries are announced,
// entries that have gone are taken back, and unchanged ones are left alone. start() takes the
// first list as known without announcing it.
TEST(CompletionNotificationControllerTests, AnIntegrationWaitingForThePersonIsAnnouncedOnceAndTakenBackWhenReady)
{
    testsupport::ScopedUserDefaults defaults;
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    AppState appState(false);
    CompletionNotificationController controller(appState, desktop);
    using SignIn = CompletionNotificationController::IntegrationSignIn;
    QList<SignIn> waiting{{QStringLiteral("old"), QStringLiteral("Old"), false}};
    // The reader captures waiting by reference, so later edits to the list are seen at the next
    // sync without registering it again.
    controller.readIntegrationSignInsFrom([&waiting] { return waiting; });
    controller.syncIntegrationSignIns();
    EXPECT_TRUE(desktop->posted.isEmpty()) << "nothing before the start";
    controller.start();

    waiting.append({QStringLiteral("linear"), QStringLiteral("Linear"), false});
    // The last field selects the wording: false asks for a new sign-in, true says that the key was
    // not accepted and asks for a new one.
    waiting.append({QStringLiteral("maps"), QStringLiteral("Maps"), true});
    controller.syncIntegrationSignIns();
    controller.syncIntegrationSignIns();
    ASSERT_EQ(desktop->posted.size(), 2) << "each once, and none for the one waiting at the start";
    EXPECT_EQ(desktop->posted[0].identifier, QStringLiteral("tarnwick.signin.integration.linear"));
    EXPECT_EQ(desktop->posted[0].title, QStringLiteral("Sign in to Linear again"));
    EXPECT_EQ(desktop->posted[0].body,
              QStringLiteral("Linear needs you to sign in again before the agent in your chat can use it."));
    EXPECT_EQ(desktop->posted[1].title, QStringLiteral("Maps did not accept its key"));
    EXPECT_EQ(desktop->posted[1].body, QStringLiteral("Enter a new key for Maps before the agent in your chat can use it."));

    // Drops old and linear and keeps maps. old is taken back although this controller never
    // announced it, since its notice may still be showing from before the start; maps is neither
    // removed nor posted again.
    waiting = {{QStringLiteral("maps"), QStringLiteral("Maps"), true}};
    controller.syncIntegrationSignIns();
    // Sorts a copy because the order in which the two are taken back is not part of the rule.
    QStringList removed = desktop->removed;
    removed.sort();
    EXPECT_EQ(removed, (QStringList{QStringLiteral("tarnwick.signin.integration.linear"),
                                    QStringLiteral("tarnwick.signin.integration.old")}));
    controller.stopForTesting();
}

} // namespace
} // namespace vosk::testing
