/*
 * Puts a BranchButton in a shown window and checks that it follows a ProjectBranchState on real
 * repositories made in a temporary folder. The state drives the chip: loading, pulling and
 * switching change its text, its visibility and whether it can be tapped. Git calls go through a
 * layer that can hold a command, so a test can look at the chip while a pull is under way. The
 * last test covers the life of the sheet the chip opens.
 */
#include "Screens/Repositories/BranchButton.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/Repositories/BranchRow.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"

#include "Core/Repositories/HeldRepositoryGit.h"
#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

class BranchButtonTest : public RepositoryModelTest {
protected:
    // A child counts as visible only while its parents are shown, so the window must be up before
    // any chip is checked.
    void SetUp() override
    {
        bar.resize(600, 400);
        bar.show();
    }

    // Loads the state as the chip's owner does.
    void load(const QString& folder)
    {
        state.setProjectFolders({environment.temp.filePath("work"), environment.temp.filePath("remotes")});
        // Callers read the chip straight after this, so the load has to be finished when it
        // returns.
        runTask(state.load(folder));
    }

    // Shared with the state, which is built from it on the next line; tests keep this pointer to
    // hold and release commands.
    std::shared_ptr<HeldRepositoryGit> gitLayer = std::make_shared<HeldRepositoryGit>();
    ProjectBranchState state{gitLayer};
    QWidget bar;
};

TEST_F(BranchButtonTest, TheChipIsAbsentUntilTheStateKnowsItsHead)
{
    // One chip lives through all the loads below, so it has to react to the state and not only
    // read it when built.
    BranchButton chip(&state, false, &bar);
    EXPECT_FALSE(chip.isVisible()) << "nothing is loaded yet";

    load(environment.temp.makeFolder("work/plain"));
    EXPECT_FALSE(chip.isVisible()) << "the folder is no repository";

    load(repository("work/app"));
    EXPECT_TRUE(chip.isVisible());
    EXPECT_EQ(chip.textLabel()->fullText(), QStringLiteral("main"));
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Branch main"));
    EXPECT_EQ(chip.accessibleDescription(), QStringLiteral("Shows the branches"));
    EXPECT_TRUE(chip.isEnabled());
    EXPECT_FALSE(chip.isBusy());
    EXPECT_GE(chip.height(), BranchToolbarButton::minimumHeight);
}

TEST_F(BranchButtonTest, ADetachedHeadShowsTheCommitItIsAt)
{
    const QString folder = repository("work/app");
    git(folder, {"checkout", "-q", "--detach"});
    // The expected text is asked of git, as seven is only a minimum and git lengthens the short
    // form if it is ambiguous.
    const QString commit = git(folder, {"rev-parse", "--short=7", "HEAD"});
    // Loaded before the chip is made, so here the chip must pick up what the state already knows.
    load(folder);
    BranchButton chip(&state, false, &bar);

    EXPECT_EQ(chip.textLabel()->fullText(), "detached at " + commit);
    EXPECT_EQ(chip.accessibleName(), "Branch detached at " + commit);
}

TEST_F(BranchButtonTest, WhileAPullRunsTheChipSpinsAndWaits)
{
    const QString folder = repository("work/app");
    bareRemote(folder, "remotes/app.git");
    load(folder);
    BranchButton chip(&state, false, &bar);
    // The hold has to be in place before the pull starts, or the pull could end before the chip is
    // looked at.
    gitLayer->hold("pull");

    const auto pulling = startModelTask(state.pull());
    // One waiting call means the pull has reached git and stands still there, so the checks below
    // can't race with it.
    ASSERT_TRUE(waitUntil([&] { return gitLayer->waitingCount("pull") == 1; }));
    EXPECT_TRUE(chip.isBusy());
    EXPECT_TRUE(chip.spinner()->isVisible());
    EXPECT_FALSE(chip.symbol()->isVisible());
    EXPECT_FALSE(chip.isEnabled());

    gitLayer->release("pull");
    ASSERT_TRUE(waitUntil([&] { return pulling->finished; }));
    EXPECT_FALSE(chip.isBusy());
    EXPECT_TRUE(chip.symbol()->isVisible());
    EXPECT_TRUE(chip.isEnabled());
}

TEST_F(BranchButtonTest, ALockedChipWaitsForTheAgent)
{
    load(repository("work/app"));
    BranchButton chip(&state, true, &bar);
    // Locking disables the chip without hiding it, unlike a state that has no head.
    EXPECT_TRUE(chip.isVisible());
    EXPECT_FALSE(chip.isEnabled());
    EXPECT_EQ(chip.accessibleDescription(), QStringLiteral("Available when the agent finishes"));

    // Unlocking takes effect at once, without loading the state again.
    chip.setLocked(false);
    EXPECT_TRUE(chip.isEnabled());
    EXPECT_EQ(chip.accessibleDescription(), QStringLiteral("Shows the branches"));
}

TEST_F(BranchButtonTest, ATapOpensTheBranchesOfTheOwnersStateAndTheSheetGoesWithTheHead)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "-q", "topic"});
    load(folder);
    BranchButton chip(&state, false, &bar);

    QTest::mouseClick(&chip, Qt::LeftButton);
    // The sheets are deleted during the test, and a QPointer turns null then where a plain pointer
    // would dangle.
    QPointer<BranchesSheet> sheet = chip.branchesSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->repositoryNameLabel(), nullptr) << "the chip names no repository";
    ASSERT_EQ(sheet->branchRows().size(), 2);
    EXPECT_EQ(sheet->branchRows()[1]->content().name, QStringLiteral("topic"));

    // A switch in the sheet shows in the chip at once.
    QTest::mouseClick(sheet->branchRows()[1], Qt::LeftButton);
    // Waits for both, since the text may change before the state has finished its work.
    ASSERT_TRUE(waitUntil([&] { return !state.activity() && chip.textLabel()->fullText() == "topic"; }));

    // Closed and tapped again before the closed sheet is deleted: a new sheet.
    sheet->reject();
    // The chip lets go of a closed sheet at once, even though the object may still be waiting to
    // be deleted.
    EXPECT_EQ(chip.branchesSheet(), nullptr);
    QTest::mouseClick(&chip, Qt::LeftButton);
    QPointer<BranchesSheet> again = chip.branchesSheet();
    ASSERT_TRUE(again);
    EXPECT_NE(again, sheet);

    // The owner points the state at a folder without a repository.
    load(environment.temp.makeFolder("work/plain"));
    EXPECT_FALSE(chip.isVisible());
    // The second sheet must be hidden but still exist here, or the next line would call through a
    // null pointer.
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isVisible());
    // A deferred delete is only a posted event. Sending those events now settles both sheets
    // before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(again);
}

} // namespace
} // namespace vosk::testing
