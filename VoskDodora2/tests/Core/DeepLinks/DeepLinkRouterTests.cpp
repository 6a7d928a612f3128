#include "Core/DeepLinks/DeepLinkRouter.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "CapturingLogger.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

QUrl link(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

// A real project "Garden" with a chat in it, a chat outside projects, and
// one window whose scene is "front".
class DeepLinkRouterTest : public ::testing::Test {
protected:
    DeepLinkRouterTest()
    {
        // One state store serves each call of the factory, because the lambda holds the shared
        // pointer and hands out the same object.
        auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        // The folder has to exist before the manager is built: the lookup of "Garden" below is
        // dereferenced without a check, and its ID is needed to create the chat inside the
        // project.
        environment.temp.makeFolder("app/UserProjects/Garden");
        projects = std::make_unique<duzudevi::ProjectsManager>(false, duzudevi::StoreContext{locations, duzudevi::ChatStore::shared()});
        ChatLookup::setProjectsManager(projects.get());
        gardenID = projects->projectNamed(QStringLiteral("Garden"))->id();
        gardenChat = duzudevi::ChatStore::shared().createThread(gardenID, QStringLiteral("Roses"))->id();
        looseChat = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Loose"))->id();
        // The first query tells whether a given scene is connected, the second names the front one
        // or nothing. Both read connectedScenes when they are called, so changes made during a
        // test take effect.
        router.setSceneQueries({[this](const QString& id) { return connectedScenes.contains(id); },
                                [this] { return connectedScenes.isEmpty() ? std::nullopt : std::optional(connectedScenes.first()); }});
    }
    ~DeepLinkRouterTest() override
    {
        // Work still running in the global pool may use the stores, so it is waited for before
        // they are taken down. The lookup's raw pointer is cleared before the manager it points to
        // is destroyed.
        QThreadPool::globalInstance()->waitForDone();
        ChatLookup::setProjectsManager(nullptr);
        projects.reset();
        duzudevi::ChatStore::resetSharedForTesting();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    QVariantMap lastTap()
    {
        const auto taps = analytics.client().events(QStringLiteral("notification_tapped"));
        // With no tap recorded this gives an empty map, so an expectation on a value fails instead
        // of the test reading past the list.
        return taps.isEmpty() ? QVariantMap() : taps.last().properties;
    }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<testsupport::CapturingLogger> logger = environment.logger;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    ScopedRecordingAnalytics analytics;
    DeepLinkRouter router;
    QStringList connectedScenes{QStringLiteral("front"), QStringLiteral("back")};
    QString gardenID;
    QString gardenChat;
    QString looseChat;
};

} // namespace

TEST_F(DeepLinkRouterTest, ProjectLinksPublishTheProjectWithTheirActionAndTheAskingWindow)
{
    // The action is matched exactly: "Run", an empty value and a bare key all fall back to chat.
    // Of two actions the first counts, and further path parts or unknown query items are ignored.
    const struct {
        const char* url;
        ProjectDeepLinkAction action;
    } cases[] = {
        {"tarnwick://project/ABC", ProjectDeepLinkAction::chat},
        {"tarnwick://project/ABC?action=run", ProjectDeepLinkAction::run},
        {"tarnwick://project/ABC?action=resume", ProjectDeepLinkAction::resume},
        {"tarnwick://project/ABC?action=Run", ProjectDeepLinkAction::chat},
        {"tarnwick://project/ABC?action=", ProjectDeepLinkAction::chat},
        {"tarnwick://project/ABC?action", ProjectDeepLinkAction::chat},
        {"tarnwick://project/ABC?action=run&action=resume", ProjectDeepLinkAction::run},
        {"tarnwick://project/ABC/more?other=1", ProjectDeepLinkAction::chat},
    };
    for (const auto& testCase : cases) {
        // Cleared for each case, so that a link left by the case before cannot satisfy the
        // comparison.
        router.setPendingProjectLink(std::nullopt);
        EXPECT_TRUE(router.handleDeepLink(link(testCase.url), QStringLiteral("back")));
        EXPECT_EQ(router.pendingProjectLink(),
                  (ProjectDeepLink{QStringLiteral("ABC"), testCase.action, std::nullopt, QStringLiteral("back")}))
            << testCase.url;
    }
    // An action that is not recognized falls back silently, without a log entry.
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(DeepLinkRouterTest, ADisconnectedOrMissingWindowGivesTheFrontOneAndNoWindowGivesNone)
{
    // "closed" is not among the connected scenes, so the link goes to "front", the first in the
    // list.
    router.handleDeepLink(link("tarnwick://project/ABC"), QStringLiteral("closed"));
    EXPECT_EQ(router.pendingProjectLink()->sceneID, QStringLiteral("front"));
    router.handleDeepLink(link("tarnwick://project/ABC"), std::nullopt);
    EXPECT_EQ(router.pendingProjectLink()->sceneID, QStringLiteral("front"));
    // With no scene connected, even the window that asked is dropped. The link is still published,
    // with no scene ID.
    connectedScenes.clear();
    router.handleDeepLink(link("tarnwick://project/XYZ"), QStringLiteral("front"));
    EXPECT_EQ(router.pendingProjectLink(), (ProjectDeepLink{QStringLiteral("XYZ"), ProjectDeepLinkAction::chat, std::nullopt, std::nullopt}))
        << "the second request replaced the first";
}

TEST_F(DeepLinkRouterTest, OtherHostsAreLoggedAndOtherSchemesDeclined)
{
    // True means the link was the router's to handle, even if nothing came of it. Only the https
    // link is declined, and it leaves no log entry: five links give four events.
    EXPECT_TRUE(router.handleDeepLink(link("tarnwick://project"), std::nullopt));
    EXPECT_TRUE(router.handleDeepLink(link("tarnwick://project/"), std::nullopt));
    EXPECT_TRUE(router.handleDeepLink(link("tarnwick://settings"), std::nullopt));
    // Without the two slashes the URL has no host, so "project/ABC" is only a path and the host is
    // logged as "nil".
    EXPECT_TRUE(router.handleDeepLink(link("tarnwick:project/ABC"), std::nullopt));
    EXPECT_FALSE(router.handleDeepLink(link("https://example.com/project/ABC"), std::nullopt));
    EXPECT_FALSE(router.pendingProjectLink());

    const auto events = logger->events();
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0].message, QStringLiteral("Project deep link missing project ID"));
    EXPECT_EQ(events[1].message, QStringLiteral("Project deep link missing project ID"));
    EXPECT_EQ(events[2].message, QStringLiteral("Unrecognized tarnwick:// deep link host"));
    EXPECT_EQ(events[2].field(QStringLiteral("host")), QStringLiteral("settings"));
    EXPECT_EQ(events[3].field(QStringLiteral("host")), QStringLiteral("nil"));
}

TEST_F(DeepLinkRouterTest, NotificationTapsOpenTheChatOrProjectAndAreCountedFirst)
{
    QStringList order;
    // The slot notes how many taps have been recorded at the moment the link is published. If
    // publishing came first, the list would read 0, 1, 2 instead of 1, 2, 3.
    QObject::connect(&router, &DeepLinkRouter::pendingProjectLinkChanged, [&] {
        order.append(QString::number(analytics.client().events(QStringLiteral("notification_tapped")).size()));
    });

    // The payload names only the chat; the project in the published link comes from looking that
    // chat up.
    router.handleNotification({{QStringLiteral("chatID"), gardenChat}, {QStringLiteral("kind"), QStringLiteral("completion")}},
                              QStringLiteral("back"));
    EXPECT_EQ(router.pendingProjectLink(), (ProjectDeepLink{gardenID, ProjectDeepLinkAction::chat, gardenChat, QStringLiteral("back")}));
    EXPECT_EQ(lastTap().value(QStringLiteral("opened")), QStringLiteral("project_chat"));
    EXPECT_EQ(lastTap().value(QStringLiteral("kind")), QStringLiteral("completion"));
    EXPECT_EQ(lastTap().value(QStringLiteral("project_id")), gardenID) << "sent with the project's context";

    // A chat outside projects gives a link without a project ID. A payload without a kind is
    // counted as "other".
    router.handleNotification({{QStringLiteral("chatID"), looseChat}}, std::nullopt);
    EXPECT_EQ(router.pendingProjectLink(), (ProjectDeepLink{std::nullopt, ProjectDeepLinkAction::chat, looseChat, QStringLiteral("front")}));
    EXPECT_EQ(lastTap().value(QStringLiteral("opened")), QStringLiteral("chat"));
    EXPECT_EQ(lastTap().value(QStringLiteral("kind")), QStringLiteral("other"));

    // An empty chat ID counts as absent, so the project ID decides; otherwise this tap would be
    // reported as a missing chat.
    router.handleNotification({{QStringLiteral("chatID"), QString()}, {QStringLiteral("projectID"), gardenID}}, std::nullopt);
    EXPECT_EQ(router.pendingProjectLink(), (ProjectDeepLink{gardenID, ProjectDeepLinkAction::chat, std::nullopt, QStringLiteral("front")}));
    EXPECT_EQ(lastTap().value(QStringLiteral("opened")), QStringLiteral("project"));
    EXPECT_EQ(order, (QStringList{"1", "2", "3"})) << "each tap is counted before its link is published";
}

TEST_F(DeepLinkRouterTest, TapsOnWhatIsGoneOnlyBringTheAppForward)
{
    // A missing chat is reported with its ID, whereas an unknown project and an empty payload both
    // count as opening the app.
    router.handleNotification({{QStringLiteral("chatID"), QStringLiteral("deleted")}}, std::nullopt);
    EXPECT_EQ(lastTap().value(QStringLiteral("opened")), QStringLiteral("missing_chat"));
    EXPECT_EQ(lastTap().value(QStringLiteral("chat_id")), QStringLiteral("deleted"));
    router.handleNotification({{QStringLiteral("projectID"), QStringLiteral("gone")}}, std::nullopt);
    EXPECT_EQ(lastTap().value(QStringLiteral("opened")), QStringLiteral("app"));
    router.handleNotification({}, std::nullopt);
    EXPECT_EQ(lastTap().value(QStringLiteral("opened")), QStringLiteral("app"));
    // Three taps were recorded, yet none published a link or logged anything.
    EXPECT_FALSE(router.pendingProjectLink());
    EXPECT_EQ(analytics.client().events(QStringLiteral("notification_tapped")).size(), 3);
    EXPECT_TRUE(logger->events().isEmpty());
}

} // namespace vosk::testing
