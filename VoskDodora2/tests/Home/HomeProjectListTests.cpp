/*
 * Builds the home list over a real projects manager with two project folders in a temporary place,
 * then checks its greeting, its selection and the arrow shown when the list is empty. The manager
 * reads shared stores, so the fixture swaps those for its own and puts them back afterwards.
 */
#include "Home/HomeProjectList.h"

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

// The projects "Garden" and "Orchard" on the home list.
class HomeProjectListTest : public ::testing::Test {
protected:
    HomeProjectListTest()
    {
        auto states = std::make_shared<duzudevi::ChatStateStore>(environment.temp.filePath("app/ZRChats"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        duzudevi::ProjectLocations::setSharedForTesting(locations);
        // The folders must exist before the manager is made, which is to find them as projects.
        // The next lines look up "Orchard" and use the result without a check.
        environment.temp.makeFolder("app/UserProjects/Garden");
        environment.temp.makeFolder("app/UserProjects/Orchard");
        projects = std::make_unique<duzudevi::ProjectsManager>(false, duzudevi::StoreContext{locations, duzudevi::ChatStore::shared()});
        orchardID = projects->projectNamed(QStringLiteral("Orchard"))->id();
    }
    ~HomeProjectListTest() override
    {
        // Jobs still in the global pool finish first, so none runs on while the stores are
        // replaced. The manager then goes before the shared store its context was made from.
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

TEST_F(HomeProjectListTest, TheHomeGreetsAboveTheProjectsAndPointsTheArrowOnlyWhileThereAreNone)
{
    const testsupport::ScopedUserDefaults defaults;
    // Fixes the last greeting, which is shared by the whole process and is therefore cleared at
    // the end.
    HomeGreetings::last() = HomeGreeting::hello;
    HomeProjectList view(*projects);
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
    view.selectProject(orchardID);
    EXPECT_EQ(view.selectedProjectID(), orchardID);
    // Choosing an unknown project drops the earlier choice and does not keep it.
    view.selectProject(QStringLiteral("unknown"));
    EXPECT_EQ(view.selectedProjectID(), std::nullopt) << "a project not listed chooses none";

    // Emptying the manager must reach the view that is already shown.
    projects->setProjects({});
    EXPECT_TRUE(view.arrow()->isVisible());
    // The frame is computed in fractions for the view's 800 by 700 and widened to whole pixels, as
    // a widget's geometry has to be.
    EXPECT_EQ(view.arrow()->geometry(), HomeArrow::frame(QSizeF(800, 700)).toAlignedRect());
    EXPECT_EQ(view.arrow()->accessibleName(), QStringLiteral("No Threads"));
    HomeGreetings::last() = std::nullopt;
}

} // namespace vosk::testing
