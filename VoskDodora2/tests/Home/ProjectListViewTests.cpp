/*
 * Checks how the project list of one window, with the scene "w1", deals with project links from
 * the shared deep link router, and how its greeting and arrow behave. A link reaches the view
 * through the router's pending link: the view takes it when it names this window or none, selects
 * the project and logs the result. The router, the chat store and the project locations are shared
 * by the process, so the fixture sets them up and clears them around each test.
 */
#include "Home/ProjectListView.h"

#include "AppShell/DeepLinkRouter.h"
#include "Home/DashedArrow.h"
#include "Home/HomeAllowanceButton.h"
#include "Home/HomeArrow.h"
#include "Home/HomeGreeting.h"
#include "Home/HomeGreetingBottle.h"
#include "Home/HomeGreetingView.h"
#include "Home/VoskBottleNoltView.h"

#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "ScopedUserDefaults.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The projects "Garden" and "Orchard" shown in a window whose scene is "w1".
class ProjectListViewTest : public ::testing::Test {
protected:
    ProjectListViewTest()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        // Made before the manager, which is to find both folders as projects; "Orchard" is then
        // looked up without a check.
        environment.temp.makeFolder("app/UserProjects/Garden");
        environment.temp.makeFolder("app/UserProjects/Orchard");
        projects = std::make_unique<duzudevi::ProjectsManager>(false, duzudevi::StoreContext{locations, duzudevi::ChatStore::shared()});
        orchardID = projects->projectNamed(QStringLiteral("Orchard"))->id();
        // A link left pending by an earlier test would be taken by the first view made here.
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
    }
    ~ProjectListViewTest() override
    {
        // The link goes first, while the manager and the stores still exist. Then the pool's jobs
        // finish, the manager goes, and the shared stores are put back last.
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
        QThreadPool::globalInstance()->waitForDone();
        projects.reset();
        duzudevi::ChatStore::resetSharedForTesting();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString orchardID;
};

} // namespace

TEST_F(ProjectListViewTest, ALinkThatNamesNoWindowIsTakenByTheWindowThatSeesIt)
{
    ProjectListView view(*projects, QStringLiteral("w1"));
    EXPECT_FALSE(view.selectedProjectID());

    // The shared router knows of no window here, so its link names none.
    DeepLinkRouter::shared().handleDeepLink(QUrl(QStringLiteral("tarnwick://project/") + orchardID), std::nullopt);
    // The selection is there as soon as the router returns, with no event loop run in between.
    EXPECT_EQ(view.selectedProjectID(), orchardID);

    DeepLinkRouter::shared().handleDeepLink(QUrl(QStringLiteral("tarnwick://project/unknown")), std::nullopt);
    // Unlike a valid link, one with an unknown id leaves the earlier choice in place.
    EXPECT_EQ(view.selectedProjectID(), orchardID) << "an unknown project changes nothing";
    const auto refused = environment.logger->eventsWithAction(QStringLiteral("open_project_link"));
    // Both links are logged under the same action: the first entry is the project that was opened,
    // the second the refusal.
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[1].message, QStringLiteral("Project link names no known project"));
}

TEST_F(ProjectListViewTest, ALinkMeantForAnotherWindowIsLeftForIt)
{
    ProjectListView view(*projects, QStringLiteral("w1"));
    // The last field names the window the link is for. This view is "w1", so it must neither
    // select the project nor clear the link, which has to stay for "w2".
    DeepLinkRouter::shared().setPendingProjectLink(ProjectDeepLink{orchardID, ProjectDeepLinkAction::chat, std::nullopt, QStringLiteral("w2")});
    EXPECT_FALSE(view.selectedProjectID());
    EXPECT_TRUE(DeepLinkRouter::shared().pendingProjectLink());

    // Replaces the link for "w2" with one for this window. Taking it clears the pending link, so
    // it cannot be opened twice.
    DeepLinkRouter::shared().setPendingProjectLink(ProjectDeepLink{orchardID, ProjectDeepLinkAction::run, std::nullopt, QStringLiteral("w1")});
    EXPECT_EQ(view.selectedProjectID(), orchardID);
    EXPECT_FALSE(DeepLinkRouter::shared().pendingProjectLink()) << "the window took it";
    const auto opened = environment.logger->eventsWithAction(QStringLiteral("open_project_link"));
    // One entry only: passing over the other window's link logs nothing.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].message, QStringLiteral("Opened project link"));
    EXPECT_EQ(opened[0].field(QStringLiteral("link_action")), QStringLiteral("run"));
}

TEST_F(ProjectListViewTest, TheHomeGreetsAboveTheProjectsAndPointsTheArrowOnlyWhileThereAreNone)
{
    const testsupport::ScopedUserDefaults defaults;
    // The last greeting is shared by the whole process, so the test fixes it here and clears it at
    // the end.
    HomeGreetings::last() = HomeGreeting::hello;
    ProjectListView view(*projects, QStringLiteral("w1"));
    view.resize(800, 700);
    view.show();

    // The words and the bottle lie over one area at the top, the bottle above.
    HomeGreetingView* words = view.greetingView();
    HomeGreetingBottle* bottle = view.greetingBottle();
    EXPECT_TRUE(words->isVisible());
    EXPECT_TRUE(bottle->isVisible());
    EXPECT_EQ(words->geometry(), bottle->geometry());
    EXPECT_EQ(words->height(), 300);
    EXPECT_EQ(words->parentWidget()->childAt(bottle->bottle()->geometry().center()), nullptr)
        << "the layers take no clicks";
    EXPECT_FALSE(view.allowanceButton()->isVisible()) << "no balance, no allowance line to tap";

    EXPECT_FALSE(view.arrow()->isVisible()) << "there are projects";
    EXPECT_EQ(view.selectedProjectID(), std::nullopt);
    // The choice is made through the router, which shows that the greeting laid over the top does
    // not keep links from the list.
    DeepLinkRouter::shared().handleDeepLink(QUrl(QStringLiteral("tarnwick://project/") + orchardID), std::nullopt);
    EXPECT_EQ(view.selectedProjectID(), orchardID) << "the list still takes links";

    // The view is already shown and must follow the manager's change at once.
    projects->setProjects({});
    EXPECT_TRUE(view.arrow()->isVisible());
    // The arrow's frame depends on the size the view was given above, and is widened from
    // fractions to whole pixels.
    EXPECT_EQ(view.arrow()->geometry(), HomeArrow::frame(QSizeF(800, 700)).toAlignedRect());
    EXPECT_EQ(view.arrow()->accessibleName(), QStringLiteral("No Threads"));
    HomeGreetings::last() = std::nullopt;
}

} // namespace vosk::testing
