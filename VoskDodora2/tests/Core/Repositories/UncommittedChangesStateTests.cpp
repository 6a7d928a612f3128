/*
 * Checks the counting of uncommitted changes for one repository or for a folder of repositories,
 * against real git repositories on disk. A load stores the folder and counts it, a refresh counts
 * it again, and repositoryDiffs then names the changed files. Tests that depend on timing hand the
 * state a HeldRepositoryGit, which stops chosen git calls until they are released, so that
 * something can be done while a count is under way. Signal spies and the call counts of that
 * object show how many passes ran and what was announced.
 */
#include "Core/Repositories/UncommittedChangesState.h"

#include "Foundation/CancellationToken.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"
#include "Core/Repositories/HeldRepositoryGit.h"
#include "Support/TaskOutcome.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vosk;
using testsupport::runTask;
using testsupport::waitUntil;
using vosk::testing::HeldRepositoryGit;
using vosk::testing::startModelTask;
using Summary = UncommittedChangesState::Summary;

namespace {

// Holds what the tests share: an independent count to compare with, a small repository to change,
// and the git object that can be held. A state built without that object does its git work unheld.
class UncommittedChangesStateTest : public vosk::testing::RepositoryModelTest {
protected:
    // The summary git's own count gives: files, and lines added and removed,
    // new files included.
    Summary countedByGit(const QString& folder) const
    {
        // Intent-to-add puts new files in the index without their content, so the diff against
        // HEAD shows their lines as added. Without it git diff leaves untracked files out.
        git(folder, {"add", "-A", "-N"});
        Summary summary;
        for (const QString& line : git(folder, {"diff", "--numstat", "HEAD"}).split('\n', Qt::SkipEmptyParts)) {
            // Each numstat line is added, removed and path, split by tabs. For a binary file git
            // prints "-" in place of the numbers, which toLongLong turns into 0, so it counts as a
            // changed file without lines.
            const QStringList fields = line.split('\t');
            ++summary.filesChanged;
            summary.insertions += fields[0].toLongLong();
            summary.deletions += fields[1].toLongLong();
        }
        // Takes the intent-to-add entries out of the index again, so that measuring does not alter
        // what a later count sees. The working files are not touched.
        git(folder, {"reset", "-q"});
        return summary;
    }

    // A repository with a committed two-line file.
    QString twoLineRepository(const QString& relativePath) const
    {
        const QString folder = emptyRepository(relativePath);
        commitFile(folder, "notes.txt", "one\ntwo\n", "Notes");
        return folder;
    }

    // Shared, so it outlives a state that a test deletes while one of its calls is still held.
    std::shared_ptr<HeldRepositoryGit> held = std::make_shared<HeldRepositoryGit>();
};

} // namespace

TEST_F(UncommittedChangesStateTest, ANewStateIsEmpty)
{
    UncommittedChangesState state;
    // No summary at all means that nothing has been counted, which differs from a count of three
    // zeros. The total has no such empty form and is zero from the start.
    EXPECT_EQ(state.summary(), std::nullopt);
    EXPECT_TRUE(state.repositoryChanges().empty());
    EXPECT_EQ(state.projectURL(), std::nullopt);
    EXPECT_FALSE(state.isRefreshing());
    EXPECT_FALSE(state.needsAnotherRefresh());
    EXPECT_EQ(state.totalSummary(), Summary{});
}

TEST_F(UncommittedChangesStateTest, ACleanRepositoryCountsThreeZeros)
{
    const QString folder = twoLineRepository("work/app");
    UncommittedChangesState state;
    runTask(state.load(folder));
    // Here the optional holds a value: the repository was counted and found clean.
    EXPECT_EQ(state.summary(), Summary{});
    EXPECT_TRUE(state.repositoryChanges().empty());
    EXPECT_EQ(state.totalSummary(), Summary{});
    EXPECT_TRUE(runTask(state.repositoryDiffs()).empty());
}

TEST_F(UncommittedChangesStateTest, ARepositoryWithChangesCountsAsGitDoes)
{
    const QString folder = twoLineRepository("work/app");
    writeFile(folder, "notes.txt", "one\nchanged\nthree\n");
    writeFile(folder, "new.txt", "a\nb\nc\n");
    UncommittedChangesState state(held);
    runTask(state.load(folder));

    // In notes.txt "two" gives way to "changed" and "three", which is 2 lines added and 1 removed.
    // The 3 lines of new.txt make it 2 files, 5 added and 1 removed.
    EXPECT_EQ(state.summary(), (Summary{2, 5, 1}));
    // The literal above fixes the numbers and git's own count confirms them, so a mistake shared
    // by the state and the helper would still show.
    EXPECT_EQ(state.summary(), countedByGit(folder));
    EXPECT_EQ(state.totalSummary(), (Summary{2, 5, 1}));

    // The files named, with the state's count, and no patch made.
    const std::vector<UncommittedChangesState::RepositoryDiff> diffs = runTask(state.repositoryDiffs());
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0].url, folder);
    EXPECT_FALSE(diffs[0].showsRepositoryName);
    EXPECT_EQ(diffs[0].changes.summary, (Summary{2, 5, 1}));
    ASSERT_EQ(diffs[0].changes.files.size(), 2u);
    EXPECT_EQ(diffs[0].changes.files[0].path, QStringLiteral("new.txt"));
    EXPECT_EQ(diffs[0].changes.files[0].kind, duzudevi::GitFileChanges::Kind::added);
    EXPECT_EQ(diffs[0].changes.files[1].path, QStringLiteral("notes.txt"));
    EXPECT_TRUE(diffs[0].changes.files[1].hunks.empty());
    // Listing the files takes one call for the repository, and none for the content of a file,
    // which is why the hunks above are empty.
    EXPECT_EQ(held->calls.count("changedFiles"), 1);
    EXPECT_EQ(held->calls.count("fileChanges"), 0);
}

TEST_F(UncommittedChangesStateTest, AFolderOfRepositoriesListsOnlyThoseWithChangesInItsOrder)
{
    const QString project = environment.temp.makeFolder("work/project");
    twoLineRepository("work/project/alpha");
    const QString beta = twoLineRepository("work/project/beta");
    twoLineRepository("work/project/gamma");
    environment.temp.makeFolder("work/project/plain");
    writeFile(beta, "notes.txt", "one\n");
    UncommittedChangesState state;
    runTask(state.load(project));

    // A folder of repositories has no summary of its own. Its numbers are in the list and in the
    // total, and each listed repository has a child state loaded with that repository's folder.
    EXPECT_EQ(state.summary(), std::nullopt);
    ASSERT_EQ(state.repositoryChanges().size(), 1u);
    const UncommittedChangesState::RepositoryChanges& changes = state.repositoryChanges()[0];
    EXPECT_EQ(changes.url, beta);
    EXPECT_EQ(changes.summary, (Summary{1, 0, 1}));
    EXPECT_EQ(changes.summary, countedByGit(beta));
    ASSERT_NE(changes.state, nullptr);
    EXPECT_EQ(changes.state->projectURL(), beta);
    EXPECT_EQ(state.totalSummary(), changes.summary);

    const std::vector<UncommittedChangesState::RepositoryDiff> diffs = runTask(state.repositoryDiffs());
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0].url, beta);
    // Set for a repository within a folder project, and not for a project that is itself the
    // repository.
    EXPECT_TRUE(diffs[0].showsRepositoryName);

    // The next count of the repository goes through the same child.
    const UncommittedChangesState* child = changes.state.get();
    const QString alpha = environment.temp.filePath("work/project/alpha");
    // One new line in alpha gives 1 file, 1 added, 0 removed. With beta's 1, 0, 1 the total
    // becomes 2, 1, 1.
    writeFile(alpha, "extra.txt", "x\n");
    runTask(state.refresh());
    ASSERT_EQ(state.repositoryChanges().size(), 2u);
    EXPECT_EQ(state.repositoryChanges()[0].url, alpha);
    // Alpha now comes first, so beta has moved from index 0 to 1 but must still have the child it
    // had before the refresh.
    EXPECT_EQ(state.repositoryChanges()[1].state.get(), child);
    EXPECT_EQ(state.totalSummary(), (Summary{2, 1, 1}));
}

TEST_F(UncommittedChangesStateTest, ARepositoryWithoutChangesLetsItsChildGo)
{
    const QString project = environment.temp.makeFolder("work/project");
    const QString alpha = twoLineRepository("work/project/alpha");
    writeFile(alpha, "notes.txt", "one\n");
    UncommittedChangesState state;
    runTask(state.load(project));
    ASSERT_EQ(state.repositoryChanges().size(), 1u);
    // A weak pointer watches the child without keeping it alive. A shared copy here would keep
    // expired() false whatever the state does.
    const std::weak_ptr<UncommittedChangesState> child = state.repositoryChanges()[0].state;

    // Restores the committed content, so the next count finds no changes in alpha.
    git(alpha, {"checkout", "-q", "--", "notes.txt"});
    runTask(state.refresh());

    EXPECT_TRUE(state.repositoryChanges().empty());
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(state.totalSummary(), Summary{});
}

TEST_F(UncommittedChangesStateTest, AStateGoneWhileItCountsIsLeftAlone)
{
    const QString project = environment.temp.makeFolder("work/project");
    writeFile(twoLineRepository("work/project/alpha"), "notes.txt", "one\n");
    const QString single = twoLineRepository("work/single");
    // Created with new so that the test can destroy the states in the middle of a count.
    auto* folderState = new UncommittedChangesState(held);
    auto* singleState = new UncommittedChangesState(held);
    held->hold("workingChanges");
    const auto countingFolder = startModelTask(folderState->load(project));
    const auto countingSingle = startModelTask(singleState->load(single));
    // Both counts must have reached the held git call before the states are deleted, otherwise the
    // test would not cover a count that outlives its state.
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("workingChanges") == 2; }));

    delete folderState;
    delete singleState;
    // The two tasks continue only now, with their states already gone. They must still finish, and
    // without an error.
    held->releaseAll("workingChanges");
    ASSERT_TRUE(waitUntil([&] { return countingFolder->finished && countingSingle->finished; }));
    EXPECT_EQ(countingFolder->error, nullptr);
    EXPECT_EQ(countingSingle->error, nullptr);
}

TEST_F(UncommittedChangesStateTest, NoProjectOrAFolderWithoutRepositoriesCountsNothing)
{
    const QString plain = environment.temp.makeFolder("work/plain");
    // No folder, a folder without repositories, and a path that was never created. All three end
    // like a normal refresh, with a single didRefresh, so a listener waiting for the end is not
    // left waiting.
    const std::optional<QString> folders[] = {std::nullopt, plain, environment.temp.filePath("work/gone")};
    for (const std::optional<QString>& folder : folders) {
        UncommittedChangesState state;
        QSignalSpy ends(&state, &UncommittedChangesState::didRefresh);
        runTask(state.load(folder));
        EXPECT_EQ(state.summary(), std::nullopt);
        EXPECT_TRUE(state.repositoryChanges().empty());
        EXPECT_EQ(state.totalSummary(), Summary{});
        EXPECT_TRUE(runTask(state.repositoryDiffs()).empty());
        EXPECT_EQ(ends.count(), 1);
    }
}

TEST_F(UncommittedChangesStateTest, LoadingAnotherFolderClearsAtOnceAndTheSameFolderDoesNot)
{
    const QString first = twoLineRepository("work/first");
    const QString second = twoLineRepository("work/second");
    writeFile(first, "notes.txt", "one\n");
    UncommittedChangesState state(held);
    runTask(state.load(first));
    ASSERT_EQ(state.summary(), (Summary{1, 0, 1}));

    held->hold("workingChanges");
    const auto again = startModelTask(state.load(first));
    EXPECT_EQ(state.summary(), (Summary{1, 0, 1})) << "the same folder keeps its numbers while counting";
    // The numbers were read while the count could not yet complete. The wait makes sure the call
    // is held before it is released, since a release is meant for a waiting call.
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("workingChanges") == 1; }));
    held->release("workingChanges");
    ASSERT_TRUE(waitUntil([&] { return again->finished; }));

    const auto other = startModelTask(state.load(second));
    // The hold is still in force, as release lets a waiting call go on without ending it. The
    // empty summary therefore comes from the change of folder and not from a finished count.
    EXPECT_EQ(state.summary(), std::nullopt) << "cleared before any count";
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("workingChanges") == 1; }));
    held->release("workingChanges");
    ASSERT_TRUE(waitUntil([&] { return other->finished; }));
    EXPECT_EQ(state.summary(), Summary{});
}

TEST_F(UncommittedChangesStateTest, AnotherFolderDuringACountIsCountedInOneMorePass)
{
    const QString first = twoLineRepository("work/first");
    const QString second = twoLineRepository("work/second");
    writeFile(first, "notes.txt", "one\n");
    writeFile(second, "notes.txt", "one\ntwo\nthree\n");
    UncommittedChangesState state(held);
    QSignalSpy ends(&state, &UncommittedChangesState::didRefresh);
    QSignalSpy summaries(&state, &UncommittedChangesState::summaryChanged);
    held->hold("workingChanges");
    const auto counting = startModelTask(state.load(first));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("workingChanges") == 1; }));

    // The second load does not start a count of its own. It stores the folder, marks that another
    // pass is needed and finishes, and the run already under way does the counting.
    const auto switching = startModelTask(state.load(second));
    EXPECT_TRUE(switching->finished) << "returns once the folder is stored";
    EXPECT_TRUE(state.needsAnotherRefresh());
    held->release("workingChanges");
    // The same call is waiting again: the first pass has ended and the run has gone on to the
    // second folder.
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("workingChanges") == 1; }));
    EXPECT_EQ(state.summary(), std::nullopt) << "the first folder's count is dropped";
    held->release("workingChanges");
    ASSERT_TRUE(waitUntil([&] { return counting->finished; }));

    // The second folder's file gained the line "three", so 1 file, 1 added, 0 removed. The first
    // folder would have given 1, 0, 1.
    EXPECT_EQ(state.summary(), (Summary{1, 1, 0}));
    EXPECT_EQ(held->calls.count("workingChanges"), 2);
    // Two passes but one end, because didRefresh belongs to the whole run. The summary also
    // changed once, since the dropped count was never shown.
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(summaries.count(), 1);
    EXPECT_FALSE(state.isRefreshing());
}

TEST_F(UncommittedChangesStateTest, RefreshesDuringARunCollapseIntoOneMorePass)
{
    const QString folder = twoLineRepository("work/app");
    UncommittedChangesState state(held);
    runTask(state.load(folder));
    QSignalSpy ends(&state, &UncommittedChangesState::didRefresh);
    // Forgets the call made by the load, so the count below covers the refreshes alone.
    held->calls.clear();
    held->hold("workingChanges");
    const auto running = startModelTask(state.refresh());
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("workingChanges") == 1; }));
    // Three requests during one run set the same mark, so they cost one more pass and not three.
    for (int call = 0; call < 3; ++call) {
        const auto joined = startModelTask(state.refresh());
        EXPECT_TRUE(joined->finished);
    }
    // Written while the first pass is held, so the final numbers must include a change made after
    // the run began.
    writeFile(folder, "notes.txt", "one\n");
    // The hold ends before the waiting call is released. In the other order the extra pass could
    // be held in its turn, and nothing would release it.
    held->stopHolding("workingChanges");
    held->release("workingChanges");
    ASSERT_TRUE(waitUntil([&] { return running->finished; }));

    EXPECT_EQ(held->calls.count("workingChanges"), 2);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(state.summary(), (Summary{1, 0, 1}));
}

TEST_F(UncommittedChangesStateTest, ARefreshThatFindsNothingNewAnnouncesOnlyItsEnd)
{
    const QString project = environment.temp.makeFolder("work/project");
    const QString repositoryFolder = twoLineRepository("work/project/app");
    writeFile(repositoryFolder, "notes.txt", "one\n");
    const QString single = twoLineRepository("work/single");
    // Both kinds of project are tried because they announce their numbers through different
    // signals. The spies are attached after the load, so they see the refresh alone.
    for (const QString& folder : {project, single}) {
        UncommittedChangesState state;
        runTask(state.load(folder));
        QSignalSpy summaries(&state, &UncommittedChangesState::summaryChanged);
        QSignalSpy changes(&state, &UncommittedChangesState::repositoryChangesChanged);
        QSignalSpy ends(&state, &UncommittedChangesState::didRefresh);
        runTask(state.refresh());
        EXPECT_EQ(summaries.count() + changes.count(), 0) << qPrintable(folder);
        EXPECT_EQ(ends.count(), 1);
    }
}

TEST_F(UncommittedChangesStateTest, AFailingCountKeepsTheNumbersAndIsLoggedOnceUntilOneSucceeds)
{
    const QString folder = twoLineRepository("work/app");
    writeFile(folder, "notes.txt", "one\n");
    UncommittedChangesState state;
    runTask(state.load(folder));
    const QByteArray config = readFile(folder, ".git/config");

    // An unclosed section header makes git fail on every command in this repository, while its
    // files stay as they were.
    writeFile(folder, ".git/config", "[core\nbroken");
    QSignalSpy ends(&state, &UncommittedChangesState::didRefresh);
    runTask(state.refresh());
    runTask(state.refresh());
    EXPECT_EQ(state.summary(), (Summary{1, 0, 1}));
    EXPECT_EQ(ends.count(), 2);
    auto logged = environment.logger->eventsWithAction("count_uncommitted_changes");
    // Two failures in a row leave one entry, and the summary still shows the numbers of the last
    // count that worked.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, "A repository's uncommitted changes could not be counted");
    EXPECT_FALSE(logged[0].field("error").isEmpty());

    writeFile(folder, ".git/config", config);
    // A count that succeeds ends the silence, so the next failure is logged again and the total
    // becomes 2.
    runTask(state.refresh());
    writeFile(folder, ".git/config", "[core\nbroken");
    runTask(state.refresh());
    EXPECT_EQ(environment.logger->eventsWithAction("count_uncommitted_changes").size(), 2);

    // A repository of a folder project that never counted stays out of the list.
    const QString project = environment.temp.makeFolder("work/project");
    const QString broken = twoLineRepository("work/project/broken");
    writeFile(broken, "notes.txt", "one\n");
    writeFile(broken, ".git/config", "[core\nbroken");
    UncommittedChangesState folderState;
    runTask(folderState.load(project));
    // This state has no earlier numbers to keep, so the repository is left out of the list. Its
    // failure is still logged, as the third entry in the same logger.
    EXPECT_TRUE(folderState.repositoryChanges().empty());
    EXPECT_EQ(environment.logger->eventsWithAction("count_uncommitted_changes").size(), 3);
}

TEST_F(UncommittedChangesStateTest, DiffsEndWithTheCancellationBetweenTwoRepositories)
{
    const QString project = environment.temp.makeFolder("work/project");
    writeFile(twoLineRepository("work/project/alpha"), "notes.txt", "one\n");
    writeFile(twoLineRepository("work/project/beta"), "notes.txt", "one\n");
    UncommittedChangesState state(held);
    runTask(state.load(project));
    ASSERT_EQ(state.repositoryChanges().size(), 2u);

    duzudevi::CancellationToken cancellation;
    // Held only after the load, when both repositories are known to have changes, so the call that
    // waits is the one for the first diff.
    held->hold("changedFiles");
    const auto diffs = vosk::testing::startTask(state.repositoryDiffs(cancellation));
    ASSERT_TRUE(waitUntil([&] { return held->waitingCount("changedFiles") == 1; }));
    cancellation.cancel();
    held->release("changedFiles");
    ASSERT_TRUE(waitUntil([&] { return diffs->finished; }));

    EXPECT_TRUE(diffs->errorAs<duzudevi::CancelledError>().has_value()) << diffs->errorText();
    // One call shows that the second repository was never asked: the cancellation is noticed after
    // the first one's answer.
    EXPECT_EQ(held->calls.count("changedFiles"), 1);
}

TEST_F(UncommittedChangesStateTest, TheFirstFailingRepositoryEndsTheDiffs)
{
    const QString project = environment.temp.makeFolder("work/project");
    writeFile(twoLineRepository("work/project/alpha"), "notes.txt", "one\n");
    const QString beta = twoLineRepository("work/project/beta");
    UncommittedChangesState state;
    runTask(state.load(project));
    // Broken after the load, so beta is still in the list when the diffs are asked for.
    writeFile(beta, ".git/config", "[core\nbroken");
    EXPECT_ANY_THROW(runTask(state.repositoryDiffs()));
    // A failure in the diffs reaches the caller as an exception and is not logged as a failed
    // count.
    EXPECT_TRUE(environment.logger->eventsWithAction("count_uncommitted_changes").isEmpty());
}

