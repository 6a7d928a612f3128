/*
 * Runs the commit sheet's state object against real repositories, from listing changed files
 * through reading their lines to committing and reporting events. One git layer is shared by the
 * sheet and the uncommitted changes state it listens to, so its counters see the calls of both. A
 * test loads the changes state first, then lets the sheet appear, and waits for loading to end,
 * since a refresh may start a second pass. The same object serves two uses: as a sheet it reloads
 * after every refresh, as a screen it ignores refreshes started elsewhere.
 */
#include "Screens/Repositories/CommitSheetState.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "Storage/ChatModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "Support/ChatsAndProjects.h"

#include <QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

// The git layer, with the lists of changed files able to wait at a gate the
// test opens, and to fail once, so that a test can hold a load while it asks
// for more or see a load fail; every call still does its real work.
class GatedRepositoryGit final : public RepositoryGit {
public:
    // From here on, calls to changedFiles wait until openGate(). A fresh promise is made each time
    // because a finished one cannot be used again.
    void closeGate()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    // Needs a closeGate() before it. Finishing the promise wakes the calls that wait on it, and
    // dropping it lets later calls straight through.
    void openGate()
    {
        m_gate->finish();
        m_gate.reset();
    }
    // The text is held until the next changedFiles call takes it.
    void failNextDiffs(QString description) { m_failure = std::move(description); }

    int listCalls = 0;
    int countCalls = 0;
    // The paths of every read of files' lines, in order.
    std::vector<QStringList> fileReads;

    QCoro::Task<duzudevi::GitChangeSummary> workingChanges(QString repository) override
    {
        ++countCalls;
        return RepositoryGit::workingChanges(std::move(repository));
    }

    QCoro::Task<duzudevi::GitWorkingChanges> fileChanges(QString repository, QStringList paths, qint64 perFileLineLimit,
                                                         qint64 totalLineLimit) override
    {
        // Recorded before the paths are moved into the real call, which may leave them empty.
        fileReads.push_back(paths);
        return RepositoryGit::fileChanges(std::move(repository), std::move(paths), perFileLineLimit, totalLineLimit);
    }

    QCoro::Task<duzudevi::GitWorkingChanges> changedFiles(QString repository) override
    {
        // Counted before the wait, so a test can see that a load has arrived at the gate.
        ++listCalls;
        if (m_gate) {
            // The future shares its state with the promise, so this call still wakes after
            // openGate() has let go of m_gate.
            QFuture<void> opened = m_gate->future();
            co_await opened;
        }
        // Taken and cleared in one step, so one request fails one call.
        if (std::optional<QString> failure = std::exchange(m_failure, std::nullopt))
            throw duzudevi::UserFacingError(*failure, QStringLiteral("git_failed"));
        co_return co_await RepositoryGit::changedFiles(repository);
    }

private:
    std::shared_ptr<QPromise<void>> m_gate;
    std::optional<QString> m_failure;
};

CommitSheetState::Presentation presentation(bool reloadsOnEveryRefresh, bool isLocked = false,
                                            std::function<void()> onCommitted = {})
{
    CommitSheetState::Presentation shown;
    shown.isLocked = isLocked;
    shown.reloadsOnEveryRefresh = reloadsOnEveryRefresh;
    shown.onCommitted = std::move(onCommitted);
    return shown;
}

class CommitSheetStateTest : public testing::RepositoryModelTest {
protected:
    // Projects are open only in a test that called runChatIn(). TearDown() has run by now, so the
    // chat has stopped, and the members are still alive to be closed.
    ~CommitSheetStateTest() override
    {
        if (projects)
            tests::closeChatsAndProjects(projects);
    }

    // A repository with a committed two-line file and both lines changed since.
    QString changedRepository(const QString& relativePath) const
    {
        const QString folder = emptyRepository(relativePath);
        commitFile(folder, QStringLiteral("notes.txt"), "one\ntwo\n", QStringLiteral("Notes"));
        // Left uncommitted, which git counts as 1 file with 2 insertions and 2 deletions. The last
        // commit stays "Notes", and the tests use that to show that no commit was made.
        writeFile(folder, QStringLiteral("notes.txt"), "uno\ndos\n");
        return folder;
    }

    // Gives back a sheet whose list is loaded and at rest, so counters read afterwards start from
    // a steady point.
    std::unique_ptr<CommitSheetState> openSheet(const QString& projectFolder, CommitSheetState::Presentation presentation)
    {
        runTask(changes->load(projectFolder));
        auto sheet = std::make_unique<CommitSheetState>(changes, gitLayer, std::move(presentation));
        runTask(sheet->appear());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(waitUntil([&] { return sheet->repositories().has_value() && !sheet->isLoading(); }));
        return sheet;
    }

    // For commits that are expected to start: the sheet has to be committing as soon as commit()
    // returns. A test of a refused commit calls commit() itself.
    static void commitAndWait(CommitSheetState& sheet)
    {
        sheet.commit();
        EXPECT_TRUE(sheet.isCommitting());
        EXPECT_TRUE(waitUntil([&] { return !sheet.isCommitting(); }));
    }

    QString lastMessage(const QString& folder) const { return git(folder, {"log", "-1", "--format=%B"}); }
    QString rawLastMessage(const QString& folder) const
    {
        // The format ends with a NUL and the text is cut there. This keeps the message's own
        // trailing new lines and leaves out the one that git log adds after it.
        return testsupport::gitOutput({"-C", folder, "log", "-1", "--format=%B%x00"}).section(QChar(0), 0, 0);
    }

    // A running chat of a project at the folder.
    void runChatIn(const QString& folder)
    {
        projects = tests::openChatsAndGardenProject(environment, locations, true);
        const std::shared_ptr<duzudevi::ProjectModel> project = projects->addProject(folder);
        const QString chat = duzudevi::ChatStore::shared().createThread(project->id(), "Chat")->thread().id;
        // The set of running chats is shared by the whole process, so the id is kept for
        // TearDown() to take it out again.
        RunningChats::shared().setRunning(chat, true);
        runningChat = chat;
    }

    void TearDown() override
    {
        // Without this the chat would still count as running in the tests that follow.
        if (!runningChat.isEmpty())
            RunningChats::shared().setRunning(runningChat, false);
    }

    // Comes before changes, which is built from it. Both are shared pointers because the sheets
    // hold them too.
    std::shared_ptr<GatedRepositoryGit> gitLayer = std::make_shared<GatedRepositoryGit>();
    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>(gitLayer);
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    QString runningChat;
};

TEST_F(CommitSheetStateTest, TheSheetListsTheFilesFirstAndAgainAtTheEndOfEveryRefresh)
{
    const QString folder = changedRepository("work/app");
    runTask(changes->load(folder));
    CommitSheetState sheet(changes, gitLayer, presentation(true));
    EXPECT_FALSE(sheet.repositories().has_value());

    runTask(sheet.appear());
    ASSERT_TRUE(waitUntil([&] { return sheet.repositories().has_value() && !sheet.isLoading(); }));
    ASSERT_EQ(sheet.repositories()->size(), 1u);
    const RepositoryDiffSection& repository = sheet.repositories()->front();
    EXPECT_EQ(repository.url, folder);
    EXPECT_FALSE(repository.showsRepositoryName);
    // The totals are known from the list alone; the lines of the file are still unread.
    EXPECT_EQ(repository.summary, (duzudevi::GitChangeSummary{1, 2, 2}));
    ASSERT_EQ(repository.sections.size(), 1u);
    EXPECT_EQ(repository.sections[0].file.path, QStringLiteral("notes.txt"));
    EXPECT_FALSE(repository.sections[0].isRead);
    EXPECT_EQ(sheet.selectedRepositoryURL(), folder);
    // Listed before the refresh, and again at its end.
    EXPECT_EQ(gitLayer->listCalls, 2);
    EXPECT_TRUE(gitLayer->fileReads.empty());

    QSignalSpy read(&sheet, &CommitSheetState::filesRead);
    // The first number picks the repository and the list picks files in it, both by position.
    sheet.readFiles(0, {0});
    ASSERT_TRUE(waitUntil([&] { return read.count() == 1; }));
    const DiffSection& notes = sheet.repositories()->front().sections[0];
    EXPECT_TRUE(notes.isRead);
    EXPECT_EQ(notes.file.insertions, 2);
    EXPECT_EQ(notes.file.deletions, 2);
    // One hunk header and two lines taken out, two put in.
    EXPECT_EQ(notes.rows.size(), 5u);

    // A refresh started elsewhere reloads the sheet's list, the file read before read again.
    writeFile(folder, QStringLiteral("more.txt"), "x\n");
    runTask(changes->refresh());
    ASSERT_TRUE(waitUntil([&] { return sheet.repositories()->front().sections.size() == 2u && !sheet.isLoading(); }));
    // The list is in path order, so more.txt takes position 0 and notes.txt moves to 1. What was
    // read follows the path and not the position, so notes.txt is the one read again.
    EXPECT_FALSE(sheet.repositories()->front().sections[0].isRead);
    EXPECT_TRUE(sheet.repositories()->front().sections[1].isRead);
    EXPECT_EQ(gitLayer->fileReads.back(), QStringList{QStringLiteral("notes.txt")});
}

TEST_F(CommitSheetStateTest, OnlyTheFilesAskedForAreReadEachOnceWithinTheRepositorysBound)
{
    const QString folder = changedRepository("work/app");
    // Sorts before notes.txt, so added.txt is file 0 and notes.txt is file 1.
    writeFile(folder, QStringLiteral("added.txt"), "a\nb\nc\n");
    std::unique_ptr<CommitSheetState> sheet = openSheet(folder, presentation(false));
    ASSERT_EQ(sheet->repositories()->front().sections.size(), 2u);
    QSignalSpy read(sheet.get(), &CommitSheetState::filesRead);

    sheet->readFiles(0, {1});
    // Asked again while the first read is still under way; it must not lead to a second read.
    sheet->readFiles(0, {1});
    ASSERT_TRUE(waitUntil([&] { return read.count() == 1; }));
    // Gives a second read the chance to show up before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(gitLayer->fileReads, (std::vector<QStringList>{{QStringLiteral("notes.txt")}}));
    // The signal's second argument lists the positions that were filled.
    EXPECT_EQ(read.at(0).at(1).value<std::vector<int>>(), std::vector<int>{1});
    const RepositoryDiffSection& repository = sheet->repositories()->front();
    EXPECT_FALSE(repository.sections[0].isRead);
    // Two lines out and two in use up 4 of the bound; the hunk header is free. It does take a row
    // id, so the next id is 1 + 4 = 5.
    EXPECT_EQ(repository.linesLeft, UncommittedChangesState::diffLinesPerRepository - 4);
    // Row ids run on in the order the files are read.
    EXPECT_EQ(repository.nextRowId, 5);

    // File 1 is already read, so git is asked for added.txt alone.
    sheet->readFiles(0, {0, 1});
    ASSERT_TRUE(waitUntil([&] { return read.count() == 2; }));
    EXPECT_EQ(gitLayer->fileReads.back(), QStringList{QStringLiteral("added.txt")});
    EXPECT_EQ(sheet->repositories()->front().sections[0].rows.front().id, 5);
}

TEST_F(CommitSheetStateTest, TheScreenLoadsFirstAndIgnoresRefreshesStartedElsewhere)
{
    const QString folder = changedRepository("work/app");
    std::unique_ptr<CommitSheetState> screen = openSheet(folder, presentation(false));
    ASSERT_EQ(screen->repositories()->front().sections.size(), 1u);
    // Taken after the opening, whose own loads are not of interest here.
    const int callsBefore = gitLayer->listCalls;

    writeFile(folder, QStringLiteral("more.txt"), "x\n");
    runTask(changes->refresh());
    // Lets a reload that was wrongly queued run, so that the counter would show it.
    QCoreApplication::processEvents();
    EXPECT_EQ(gitLayer->listCalls, callsBefore);
    EXPECT_EQ(screen->repositories()->front().sections.size(), 1u);
}

TEST_F(CommitSheetStateTest, RequestsDuringALoadCollapseIntoOneMorePass)
{
    const QString folder = changedRepository("work/app");
    std::unique_ptr<CommitSheetState> sheet = openSheet(folder, presentation(true));
    const int callsBefore = gitLayer->listCalls;

    gitLayer->closeGate();
    // Started without waiting for it, since it cannot finish while the gate is closed.
    const auto running = testing::startModelTask(sheet->load());
    ASSERT_TRUE(waitUntil([&] { return gitLayer->listCalls == callsBefore + 1; }));
    // The signal is sent by hand, so no real refresh adds calls of its own.
    for (int i = 0; i < 3; ++i)
        emit changes->didRefresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isLoading());
    gitLayer->openGate();

    ASSERT_TRUE(waitUntil([&] { return running->finished && !sheet->isLoading(); }));
    // The held load and one more pass make 2; a pass for each of the three signals would make 4.
    EXPECT_EQ(gitLayer->listCalls, callsBefore + 2);
}

TEST_F(CommitSheetStateTest, ACommitTakesTheTrimmedMessageAndClosesWhenNothingIsLeft)
{
    const QString folder = changedRepository("work/app");
    // Declared before the sheet, whose callback refers to it, so that it outlives the sheet.
    int committedCalls = 0;
    std::unique_ptr<CommitSheetState> sheet = openSheet(
        folder, presentation(true, false, [&] { ++committedCalls; }));
    QSignalSpy closed(sheet.get(), &CommitSheetState::closeRequested);

    sheet->setMessage(QStringLiteral(" \n  Translate the notes \n\n"));
    ASSERT_TRUE(sheet->canCommit());
    commitAndWait(*sheet);

    // Compared raw, because lastMessage() would not show how many new lines end the message.
    EXPECT_EQ(rawLastMessage(folder), QStringLiteral("Translate the notes\n"));
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), QString());
    EXPECT_EQ(committedCalls, 1);
    EXPECT_EQ(sheet->message(), QString());
    // An empty list, not a missing one: the reload worked and found nothing left to commit.
    EXPECT_EQ(sheet->repositories(), std::vector<RepositoryDiffSection>{});
    EXPECT_EQ(closed.count(), 1);
    const auto events = analytics.client().events(QStringLiteral("changes_committed"));
    ASSERT_EQ(events.size(), 1);
    // The event carries the counts of what was committed, although the sheet's list is empty by
    // now.
    EXPECT_EQ(events[0].properties.value("files_changed").toLongLong(), 1);
    EXPECT_EQ(events[0].properties.value("insertions").toLongLong(), 2);
    EXPECT_EQ(events[0].properties.value("deletions").toLongLong(), 2);
    EXPECT_EQ(events[0].properties.value("repository_count").toLongLong(), 1);
    EXPECT_TRUE(events[0].properties.contains("latency_ms"));
    EXPECT_FALSE(sheet->canCommit());
}

TEST_F(CommitSheetStateTest, CommittingOneOfTwoRepositoriesMovesTheSelectionToTheOther)
{
    // The project folder is not a repository itself; it holds the two made below.
    const QString project = environment.temp.makeFolder("work/shop");
    const QString api = changedRepository("work/shop/api");
    const QString web = changedRepository("work/shop/web");
    std::unique_ptr<CommitSheetState> sheet = openSheet(project, presentation(true));
    QSignalSpy closed(sheet.get(), &CommitSheetState::closeRequested);
    ASSERT_EQ(sheet->repositories()->size(), 2u);
    EXPECT_TRUE(sheet->repositories()->front().showsRepositoryName);
    EXPECT_EQ(sheet->selectedRepositoryURL(), api);

    sheet->selectRepository(web);
    EXPECT_EQ(sheet->selectedRepository()->url, web);
    sheet->setMessage(QStringLiteral("Web"));
    commitAndWait(*sheet);

    EXPECT_EQ(lastMessage(web), QStringLiteral("Web"));
    // The message went to the selected repository alone.
    EXPECT_EQ(lastMessage(api), QStringLiteral("Notes"));
    ASSERT_EQ(sheet->repositories()->size(), 1u);
    // The selected repository has left the list, so the selection falls back to the first one that
    // remains. It still has changes, which is why no close is requested.
    EXPECT_EQ(sheet->selectedRepositoryURL(), api);
    EXPECT_EQ(closed.count(), 0);
    // Two, the number of repositories listed when the commit began, though one is left now.
    EXPECT_EQ(analytics.client().events(QStringLiteral("changes_committed")).at(0).properties.value("repository_count").toLongLong(), 2);
}

TEST_F(CommitSheetStateTest, ARunningChatThatReachesTheRepositoryStopsTheCommitAtTheTap)
{
    const QString folder = changedRepository("work/app");
    std::unique_ptr<CommitSheetState> sheet = openSheet(folder, presentation(true));
    sheet->setMessage(QStringLiteral("Too early"));
    // Shows that the message and the list are in order, so the chat started next is the one thing
    // that can stop the commit.
    ASSERT_TRUE(sheet->canCommit());

    runChatIn(folder);
    sheet->commit();

    // The chat is checked inside commit() itself, so the refusal is already visible here with no
    // event loop run in between.
    EXPECT_FALSE(sheet->isCommitting());
    EXPECT_TRUE(sheet->isLocked());
    EXPECT_FALSE(sheet->canCommit());
    QCoreApplication::processEvents();
    EXPECT_EQ(lastMessage(folder), QStringLiteral("Notes"));
    EXPECT_TRUE(analytics.client().events(QStringLiteral("changes_committed")).isEmpty());

    // The agent finishes: the sheet may commit again.
    RunningChats::shared().setRunning(runningChat, false);
    // The lock follows the running chats directly; the sheet needs no reload to be free again.
    EXPECT_FALSE(sheet->isLocked());
    EXPECT_TRUE(sheet->canCommit());
}

TEST_F(CommitSheetStateTest, AFailedCommitShowsItsReasonKeepsTheMessageAndReloads)
{
    const QString folder = changedRepository("work/app");
    std::unique_ptr<CommitSheetState> sheet = openSheet(folder, presentation(true));
    // Another git holds the index.
    QFile lock(folder + QStringLiteral("/.git/index.lock"));
    // Opening for writing creates the file, and closing leaves it there. Git refuses to write its
    // index while this file exists.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    const int callsBefore = gitLayer->listCalls;

    sheet->setMessage(QStringLiteral("Blocked"));
    commitAndWait(*sheet);

    ASSERT_TRUE(sheet->commitError().has_value());
    EXPECT_TRUE(sheet->commitError()->startsWith(QStringLiteral("app: "))) << sheet->commitError()->toStdString();
    // "app: " is 5 characters long, so anything above that means a reason follows the name.
    EXPECT_GT(sheet->commitError()->size(), 5);
    EXPECT_EQ(sheet->message(), QStringLiteral("Blocked"));
    EXPECT_GT(gitLayer->listCalls, callsBefore);
    // The refresh after the commit reloads the sheet's list once more.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
    // The error is still set at this point, so a failed commit does not block another try. A load
    // error does.
    EXPECT_TRUE(sheet->canCommit());
    EXPECT_EQ(lastMessage(folder), QStringLiteral("Notes"));
    const auto events = analytics.client().events(QStringLiteral("commit_failed"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(events[0].properties.value("reason").toString().isEmpty());
    EXPECT_FALSE(events[0].properties.value("error").toString().isEmpty());
    EXPECT_EQ(events[0].properties.value("repository_count").toLongLong(), 1);

    sheet->clearCommitError();
    EXPECT_FALSE(sheet->commitError().has_value());
}

TEST_F(CommitSheetStateTest, AFailedLoadShowsItsTextAndTryingAgainShowsTheList)
{
    const QString folder = changedRepository("work/app");
    runTask(changes->load(folder));
    CommitSheetState screen(changes, gitLayer, presentation(false));
    // Set after the changes state has loaded, so the failure lands on the sheet's own list.
    gitLayer->failNextDiffs(QStringLiteral("The repository could not be read."));

    runTask(screen.appear());
    EXPECT_FALSE(screen.repositories().has_value());
    EXPECT_EQ(screen.loadError(), QStringLiteral("Couldn\u2019t read the changes. The repository could not be read."));
    // With a message in place, an empty text cannot be the reason for the refusal below.
    screen.setMessage(QStringLiteral("Anything"));
    EXPECT_FALSE(screen.canCommit());

    // The failure was used up by the first load, so this one reaches git. The message typed before
    // is kept, which is why the commit is allowed at the end.
    runTask(screen.load());
    EXPECT_EQ(screen.loadError(), std::nullopt);
    ASSERT_TRUE(screen.repositories().has_value());
    EXPECT_EQ(screen.repositories()->size(), 1u);
    EXPECT_TRUE(screen.canCommit());
}

TEST_F(CommitSheetStateTest, TheOpeningEventCountsTheStatesLastCounts)
{
    const QString folder = changedRepository("work/app");
    runTask(changes->load(folder));
    // This sheet never appears and so has no list of its own; the counts in the event can come
    // only from the changes state loaded above. It is locked through its presentation, with no
    // chat running.
    CommitSheetState sheet(changes, gitLayer, presentation(true, true));
    sheet.reportOpened();
    const auto events = analytics.client().events(QStringLiteral("commit_sheet_opened"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].properties.value("files_changed").toLongLong(), 1);
    EXPECT_EQ(events[0].properties.value("insertions").toLongLong(), 2);
    EXPECT_EQ(events[0].properties.value("deletions").toLongLong(), 2);
    EXPECT_EQ(events[0].properties.value("repository_count").toLongLong(), 1);
    EXPECT_TRUE(sheet.isLocked());
}

} // namespace
} // namespace vosk
