/*
 * Checks how newly added projects are held back from the list and then shown together. Recording
 * stores the project IDs known before an add in the sidebar state; revealing clears that baseline,
 * at once or after a wait while the list scrolls to its top. The fixture stands in for the list
 * with two flags and a counter, and for the clock with sleeps that end when the test says so. A
 * tap with its intensity marks a reveal that showed something.
 */
#include "Screens/Sidebar/NewProjectsReveal.h"

#include "Screens/Sidebar/SidebarState.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/ManualSleeps.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// The project "Garden" on disk and a list the test scrolls by hand.
class NewProjectsRevealTest : public ::testing::Test {
protected:
    NewProjectsRevealTest() { projects = tests::openChatsAndGardenProject(environment, locations); }
    ~NewProjectsRevealTest() override
    {
        // The reveal holds references to the state and the projects, so it goes first. Pool work
        // is then waited for, since it could still be using the projects that are closed last.
        reveal.reset();
        QThreadPool::globalInstance()->waitForDone();
        tests::closeChatsAndProjects(projects);
    }

    void makeReveal()
    {
        // The callbacks read the fixture's fields at the time of the call, so a test can change
        // the scroll position or the visible projects after the reveal is built.
        reveal = std::make_unique<NewProjectsReveal>(state, *projects,
            NewProjectsReveal::List{
                [this] { return hasVisibleProjects; }, [this] { return isScrolledToTop; }, [this] { ++scrollsToTop; }},
            sleeps.function(), [this](double intensity) { taps.push_back(intensity); });
    }

    QString addProject(const QString& name)
    {
        // The folder has to exist before the refresh, which is what turns it into a project;
        // looking it up by name would otherwise find nothing to take an ID from.
        environment.temp.makeFolder(QStringLiteral("app/UserProjects/") + name);
        projects->refresh();
        return projects->projectNamed(name)->id();
    }

    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    SidebarState state;
    ManualSleeps sleeps;
    bool hasVisibleProjects = true;
    bool isScrolledToTop = true;
    int scrollsToTop = 0;
    std::vector<double> taps;
    std::unique_ptr<NewProjectsReveal> reveal;
};

TEST_F(NewProjectsRevealTest, TwoAddsInARowKeepTheFirstBaselineAndBothAppearTogether)
{
    makeReveal();
    const QString garden = projects->projectNamed(QStringLiteral("Garden"))->id();
    reveal->recordProjectsBeforeAdding();
    const QString first = addProject(QStringLiteral("Orchard"));
    reveal->recordProjectsBeforeAdding();
    const QString second = addProject(QStringLiteral("Meadow"));
    ASSERT_TRUE(state.projectIDsBeforeAdding());
    // The second recording must not replace the first. Had it done so, the baseline would be
    // Garden and Orchard, and Orchard would already count as known before the pair is revealed.
    EXPECT_EQ(*state.projectIDsBeforeAdding(), QSet<QString>{garden});

    reveal->revealNewProjects({first, second});
    EXPECT_FALSE(state.projectIDsBeforeAdding()) << "at the top, the limit drops at once";
    EXPECT_EQ(taps, std::vector<double>{0.78});
    EXPECT_EQ(scrollsToTop, 0);
}

TEST_F(NewProjectsRevealTest, AScrolledListGoesBackUpAndTheProjectsCome400MillisecondsLater)
{
    makeReveal();
    reveal->recordProjectsBeforeAdding();
    const QString added = addProject(QStringLiteral("Orchard"));
    isScrolledToTop = false;
    reveal->revealNewProjects({added});
    EXPECT_EQ(scrollsToTop, 1);
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, std::chrono::milliseconds(400));
    EXPECT_TRUE(state.projectIDsBeforeAdding()) << "still held back while the list scrolls";
    EXPECT_TRUE(taps.empty());

    // The sleep ends by hand, and the events are processed before the checks so that the rest of
    // the reveal has run by then.
    sleeps.runOut(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.projectIDsBeforeAdding());
    EXPECT_EQ(taps, std::vector<double>{0.78});
    EXPECT_FALSE(reveal->isRevealing());
}

TEST_F(NewProjectsRevealTest, AnAbandonedAddDropsTheLimitWithoutATap)
{
    makeReveal();
    reveal->recordProjectsBeforeAdding();
    isScrolledToTop = false;
    // An empty set means nothing was added, so the baseline goes at once even though the list is
    // scrolled away from its top.
    reveal->revealNewProjects({});
    EXPECT_FALSE(state.projectIDsBeforeAdding());
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(scrollsToTop, 0);
}

TEST_F(NewProjectsRevealTest, WithNoProjectShownThereIsNothingToScrollBackTo)
{
    makeReveal();
    reveal->recordProjectsBeforeAdding();
    hasVisibleProjects = false;
    // The list counts as scrolled here, yet no scroll is asked for: the visible projects flag is
    // consulted as well as the position.
    isScrolledToTop = false;
    reveal->revealNewProjects({addProject(QStringLiteral("Orchard"))});
    EXPECT_EQ(scrollsToTop, 0);
    EXPECT_FALSE(state.projectIDsBeforeAdding());
}

TEST_F(NewProjectsRevealTest, ANewAddOrTheEndOfTheSidebarCancelsAWaitingReveal)
{
    makeReveal();
    reveal->recordProjectsBeforeAdding();
    const QString added = addProject(QStringLiteral("Orchard"));
    isScrolledToTop = false;
    reveal->revealNewProjects({added});
    // Recording again cancels sleep 0, and the baseline stays because the new add needs it. The
    // next reveal starts sleep 1, which the reset further down cancels through destruction.
    reveal->recordProjectsBeforeAdding();
    EXPECT_TRUE(sleeps.isCancelled(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.projectIDsBeforeAdding()) << "a cancelled reveal changes nothing";
    EXPECT_TRUE(taps.empty());

    reveal->revealNewProjects({added});
    reveal.reset();
    EXPECT_TRUE(sleeps.isCancelled(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(taps.empty());
}

} // namespace
} // namespace vosk::testing
