#include "Core/Application/AppState.h"
#include "Core/Notifications/CompletionNotificationController.h"

#include "Support/RecordingNotificationCenter.h"

#include "CapturingLogger.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(CompletionNotificationControllerTests, PostsOnlyWhenThePersonIsNotLookingAndTheDesktopTakesIt)
{
    testsupport::ScopedCapturingLogger logger;
    auto desktop = std::make_shared<RecordingNotificationCenter>();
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
    EXPECT_EQ(desktop->posted, (QList<LocalNotification>{notification, notification}));

    desktop->postingAllowed = false;
    EXPECT_FALSE(controller.deliver(notification, QStringLiteral("c1")));
    EXPECT_TRUE(logger->events().isEmpty()) << "not allowed is no failure";

    desktop->postingAllowed = true;
    desktop->failsToPost = true;
    EXPECT_FALSE(controller.deliver(notification, QStringLiteral("c1")));
    const auto logged = logger->eventsWithAction(QStringLiteral("deliverNotification"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, QStringLiteral("A notification could not be posted"));
}

TEST(CompletionNotificationControllerTests, TheAppHasNoDesktopToPostToUntilOneIsInstalled)
{
    const std::shared_ptr<NotificationCenter> none = NotificationCenter::shared();
    EXPECT_FALSE(none->isPostingAllowed());
    EXPECT_FALSE(none->post({QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("b"), {}}));

    // A controller made before the desktop's center is installed posts to it once it is.
    AppState appState(false);
    CompletionNotificationController controller(appState);
    auto desktop = std::make_shared<RecordingNotificationCenter>();
    NotificationCenter::setShared(desktop);
    EXPECT_EQ(NotificationCenter::shared(), desktop);
    EXPECT_TRUE(controller.deliver({QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("b"), {}}, "c"));
    EXPECT_EQ(desktop->posted.size(), 1);
    NotificationCenter::setShared(nullptr);
    EXPECT_FALSE(NotificationCenter::shared()->isPostingAllowed());
}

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
    controller.clearDelivered("c1");
    EXPECT_EQ(desktop->removed, (QStringList{"tarnwick.completion.1", "tarnwick.paused.3"})) << "each taken back once";
}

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
    controller.notifyPublished(QStringLiteral("none.."), std::nullopt, QStringLiteral("Preview ready — web"),
                               QStringLiteral("Tap Run to open it."));
    EXPECT_EQ(desktop->posted,
              (QList<LocalNotification>{{QStringLiteral("tarnwick.publish.p1.site"), QStringLiteral("Published — site"),
                                         QStringLiteral("Live at site.example"),
                                         {{QStringLiteral("projectID"), QStringLiteral("p1")}}},
                                        {QStringLiteral("tarnwick.publish.none.."), QStringLiteral("Preview ready — web"),
                                         QStringLiteral("Tap Run to open it."), {}}}));

    desktop->postingAllowed = false;
    controller.notifyPublished(QStringLiteral("p1.site"), QStringLiteral("p1"), QStringLiteral("t"), QStringLiteral("b"));
    EXPECT_EQ(desktop->posted.size(), 2) << "the desktop takes no notifications";
}

} // namespace
} // namespace vosk::testing
