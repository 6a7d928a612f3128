/*
 * Tests the coordinator that lets coroutines and blocking threads share a project's files through
 * claims. A claim is requested under a project key, gets a numbered ticket, and is either held at
 * once or waits in that project's queue until releases let it through. The first tests check the
 * plain functions that turn paths into claims and compare them; later ones follow claims through
 * waiting, granting, errors and threads that stop. The last ones check which root a path belongs
 * to. Tests often wait until a claim shows up in a snapshot before they release another, which
 * fixes the order of the queue.
 */
#include "Configuration/Vidiv.h"
#include "Git/ProjectFileCoordinator.h"
#include "GitCommandLine.h"
#include "RunTask.h"
#include "Storage/ProjectLocations.h"
#include "TemporaryFolder.h"

#include <QCoroTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace duzudevi;
using namespace std::chrono_literals;

using Claim = ProjectFileCoordinator::Claim;
using Access = ProjectFileCoordinator::Access;
using HeldClaim = ProjectFileCoordinator::HeldClaim;
using Snapshot = ProjectFileCoordinator::ProjectSnapshot;

namespace {

// Records claims granted to coroutines, in the order they were granted.
struct Grants {
    // Labels stay here after their claims are released, so a test can still compare the whole
    // order at its end.
    QStringList order;
    // Owns the granted claims; erasing an entry destroys its HeldClaim, which gives the claim back
    // to the coordinator.
    std::map<QString, HeldClaim> held;

    bool has(const QString& label) const { return held.count(label) > 0; }
    void release(const QString& label) { held.erase(label); }
};

// The task starts running when it is called and suspends at the wait, so the calls in a test queue
// their claims in the order they are written. Claim, key and label are taken by value because the
// coroutine may outlive the caller's arguments; coordinator and grants must outlive the coroutine.
QCoro::Task<> claimInto(ProjectFileCoordinator* coordinator, Claim claim, QString key, QString label, Grants* grants)
{
    HeldClaim held = co_await coordinator->acquire(std::move(claim), std::move(key));
    grants->order.append(label);
    grants->held.emplace(label, std::move(held));
}

// Waits for the grant by running the task to its end on this thread, so it suits claims that
// nothing held or queued stands in the way of.
HeldClaim acquireNow(ProjectFileCoordinator& coordinator, Claim claim, const QString& key)
{
    return testsupport::runTask(coordinator.acquire(std::move(claim), key));
}

QCoro::Task<> readAndRecordThread(ProjectFileCoordinator* coordinator, std::atomic<QThread*>* resumedOn,
                                  std::atomic<bool>* done)
{
    // (GCC 12 cannot take a braced list or a string literal inside a co_await expression.)
    Claim readOfA = Claim::paths({"a"}, {});
    const QString project = "/p";
    // With a conflicting claim held, the coroutine suspends here, and the next line records the
    // thread on which it goes on.
    HeldClaim read = co_await coordinator->acquire(std::move(readOfA), project);
    *resumedOn = QThread::currentThread();
    // Released before done is set, so a test that sees done finds no claim left in the snapshot.
    read.release();
    *done = true;
}

// Makes fifteen read claims and, in rounds 0, 5 and 10, a write claim after the read, which is
// eighteen tickets for each call.
QCoro::Task<> readAndSometimesWrite(ProjectFileCoordinator* coordinator, QString root, QString folder,
                                    std::function<void()> check, std::function<void(char)> write)
{
    const Access read = Access::read({folder});
    const Access rewrite = Access::write({folder});
    for (int round = 0; round < 15; ++round) {
        // Checks at the start and the end of a pause inside one claim, so a writer let in during
        // the pause would be noticed by the second check.
        auto readTwice = [&]() -> QCoro::Task<> {
            check();
            co_await QCoro::sleepFor(1ms);
            check();
        };
        co_await coordinator->withClaim(read, root, readTwice);
        if (round % 5 == 0) {
            auto writeOnce = [&]() -> QCoro::Task<> {
                // A letter different from those of the writer threads, so a mixture of two
                // writers' lines can be told apart.
                write('z');
                co_return;
            };
            co_await coordinator->withClaim(rewrite, root, writeOnce);
        }
    }
}

// Keeps the leak checker from reporting what is allocated meanwhile on this thread.
// Without the sanitizer it does nothing, yet still counts as used.
struct LeakCheckDisabled {
    LeakCheckDisabled()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    // Disabling holds for the calling thread and has to be matched by one enabling, which the
    // destructor ensures on each way out of the scope.
    ~LeakCheckDisabled()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
};

// Runs the event loop for a moment so that posted grants are delivered.
void settleCoordinator()
{
    // The condition is never true, so this runs for the full 30 ms. Tests call it before they
    // check that something has not been granted, since a grant still on its way would otherwise go
    // unnoticed.
    testsupport::waitUntil([] { return false; }, 30ms);
}

class ProjectFileCoordinatorTest : public ::testing::Test {
protected:
    // Both settings are shared by the whole process, so what one test sets would otherwise reach
    // the next.
    void TearDown() override
    {
        ProjectLocations::setSharedForTesting(nullptr);
        Vidiv::resetForTesting();
    }

    // Each test gets a new coordinator, which is why the tests can expect ticket ids that count
    // from 1.
    ProjectFileCoordinator coordinator;
};

} // namespace

// The result is the key under which paths are compared: relative to the root, in lower case, and
// worked out from the text without looking at the disk. An empty result stands for the whole
// project.
TEST(ProjectFileCoordinatorPaths, ClaimPathsAreLexicalRelativeAndLowerCased)
{
    struct Case {
        const char* path;
        const char* root;
        const char* expected;
    };
    // In the second case "." is dropped and "b/.." cancels out, which leaves "a/c"; the slash at
    // the end of the root makes no difference.
    const Case cases[] = {
        {"/p/Src/Main.swift", "/p", "src/main.swift"},
        {"/p/a/./b/../c", "/p/", "a/c"},
        {"/p", "/p", ""},          // the root itself is the whole project
        {"/q/x", "/p", ""},        // so is anything outside it
        {"/pp/x", "/p", ""},       // a bare prefix is not "inside"
        {"/etc/Hosts", "/", "etc/hosts"},
        {"/", "/", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ProjectFileCoordinator::claimPath(test.path, test.root), QString(test.expected)) << test.path;
}

TEST(ProjectFileCoordinatorPaths, AccessesBecomeClaimsOnOneRoot)
{
    EXPECT_EQ(ProjectFileCoordinator::claim(Access::read({"/p/A", "/p/b/c"}), "/p"), Claim::paths({"a", "b/c"}, {}));
    // Access::write takes the written paths first, while Claim::paths takes the read ones first.
    // "/elsewhere" lies outside the root and so becomes "", a read of the whole project, which
    // stands beside "r" without absorbing it.
    EXPECT_EQ(ProjectFileCoordinator::claim(Access::write({"/p/w"}, {"/p/r", "/elsewhere"}), "/p"),
              Claim::paths({"r", ""}, {"w"}));
    EXPECT_EQ(ProjectFileCoordinator::claim(Access::scan(), "/p"), Claim::scan());
    EXPECT_EQ(ProjectFileCoordinator::claim(Access::tree(), "/p"), Claim::tree());
}

TEST(ProjectFileCoordinatorPaths, ProjectKeysResolveLinksSoAliasesShareAProject)
{
    testsupport::TemporaryFolder folder;
    const QString real = folder.makeFolder("real");
    ASSERT_TRUE(QFile::link(real, folder.filePath("alias")));
    EXPECT_EQ(ProjectFileCoordinator::projectKey(folder.filePath("alias")), real);
    // The folder x does not exist; "x/.." cancels out, and what remains is the link to be
    // resolved.
    EXPECT_EQ(ProjectFileCoordinator::projectKey(folder.filePath("alias/./x/..")), real);
}

// Two path claims conflict when one writes a path that equals, contains or lies inside a path the
// other reads or writes. A scan fits beside everything but a tree, and a tree fits beside no other
// claim.
TEST(ProjectFileCoordinatorPaths, CompatibilityFollowsThePathRule)
{
    struct Case {
        const char* name;
        Claim incoming;
        Claim held;
        bool compatible;
    };
    // Most conflicts appear in both directions, since what is held and what comes in must give the
    // same answer when they change places. "src" and "src2" or "src-old" are siblings: a path
    // contains another just when the match ends at a slash.
    const Case cases[] = {
        {"reads of one file", Claim::paths({"a.txt"}, {}), Claim::paths({"a.txt"}, {}), true},
        {"read below a written folder", Claim::paths({"src/a.txt"}, {}), Claim::paths({}, {"src"}), false},
        {"write of a folder over a read below", Claim::paths({}, {"src"}), Claim::paths({"src/a.txt"}, {}), false},
        {"read of the written folder itself", Claim::paths({"src"}, {}), Claim::paths({}, {"src"}), false},
        {"read of a folder above a write", Claim::paths({"src"}, {}), Claim::paths({}, {"src/lib/x"}), false},
        {"write below a read folder", Claim::paths({}, {"src/lib/x"}), Claim::paths({"src"}, {}), false},
        {"sibling with a longer name", Claim::paths({"src2/a"}, {}), Claim::paths({}, {"src"}), true},
        {"write beside a sibling read", Claim::paths({}, {"src"}), Claim::paths({"src-old"}, {}), true},
        {"two writes of one file", Claim::paths({}, {"a"}), Claim::paths({}, {"a"}), false},
        {"writes of different files", Claim::paths({}, {"a"}), Claim::paths({}, {"b"}), true},
        {"write of the whole project", Claim::paths({"deep/file"}, {}), Claim::paths({}, {""}), false},
        {"a claim naming no path", Claim::paths({}, {}), Claim::paths({}, {""}), true},
        {"scan beside a write", Claim::scan(), Claim::paths({}, {""}), true},
        {"write beside a scan", Claim::paths({}, {""}), Claim::scan(), true},
        {"scans together", Claim::scan(), Claim::scan(), true},
        {"tree over a read", Claim::tree(), Claim::paths({"a"}, {}), false},
        {"tree over a scan", Claim::tree(), Claim::scan(), false},
        {"read under a tree", Claim::paths({"a"}, {}), Claim::tree(), false},
        {"scan under a tree", Claim::scan(), Claim::tree(), false},
    };
    for (const Case& test : cases) {
        // The held claims are keyed by ticket id; the 1 here is merely a key and has no part in
        // the comparison.
        EXPECT_EQ(ProjectFileCoordinator::isCompatible(test.incoming, {{1, test.held}}), test.compatible) << test.name;
    }
    EXPECT_TRUE(ProjectFileCoordinator::isCompatible(Claim::tree(), {}));
    // The write of "b" fits beside the first held claim and conflicts with the second, so one
    // match must not end the search.
    EXPECT_FALSE(ProjectFileCoordinator::isCompatible(Claim::paths({}, {"b"}),
                                                      {{1, Claim::paths({"a"}, {})}, {2, Claim::paths({"b"}, {})}}));
}

// Both names become "readme.md", so a writer and a reader that spell the file differently still
// exclude each other.
TEST(ProjectFileCoordinatorPaths, PathsThatDifferOnlyInLetterCaseAreOneClaim)
{
    const Claim write = ProjectFileCoordinator::claim(Access::write({"/p/README.md"}), "/p");
    const Claim read = ProjectFileCoordinator::claim(Access::read({"/p/readme.MD"}), "/p");
    EXPECT_FALSE(ProjectFileCoordinator::isCompatible(read, {{1, write}}));
}

TEST_F(ProjectFileCoordinatorTest, TicketIdsStartAtOneAndIncreaseAcrossProjects)
{
    // Three different projects, so none of the claims waits, not even the two trees; what they
    // share is the counter of ticket ids.
    HeldClaim first = acquireNow(coordinator, Claim::tree(), "/one");
    HeldClaim second = acquireNow(coordinator, Claim::tree(), "/two");
    HeldClaim third = acquireNow(coordinator, Claim::scan(), "/three");
    EXPECT_EQ(first.ticket(), (ProjectFileCoordinator::Ticket{"/one", 1}));
    EXPECT_EQ(second.ticket().id, 2u);
    EXPECT_EQ(third.ticket().id, 3u);
    EXPECT_EQ(coordinator.lastTicketID(), 3u);

    second.release();
    second.release(); // a second release, like a ticket that is not held, changes nothing
    // Neither the project nor the ticket exists, and the snapshots below show that other projects
    // are left as they were.
    coordinator.release({"/unknown", 99});
    EXPECT_FALSE(coordinator.snapshot("/two"));
    // A snapshot lists the ids held and then the ids waiting; a project with neither has no
    // snapshot at all.
    EXPECT_EQ(coordinator.snapshot("/one"), (Snapshot{{1}, {}}));
}

TEST_F(ProjectFileCoordinatorTest, AQueuedTreeKeepsLaterReadsFromJoiningHeldOnes)
{
    Grants grants;
    HeldClaim firstRead = acquireNow(coordinator, Claim::paths({"a"}, {}), "/p");
    // The tree becomes ticket 2 and the later read ticket 3. Were reads allowed to overtake, a
    // steady flow of them could keep the tree waiting without end.
    auto tree = claimInto(&coordinator, Claim::tree(), "/p", "tree", &grants);
    auto laterRead = claimInto(&coordinator, Claim::paths({"a"}, {}), "/p", "read", &grants);
    settleCoordinator();
    EXPECT_TRUE(grants.order.isEmpty()); // the read would fit beside the held read, but waits behind the tree
    EXPECT_EQ(coordinator.snapshot("/p"), (Snapshot{{1}, {2, 3}}));

    firstRead.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("tree"); }));
    // Gives a wrong grant time to arrive, because the read must go on waiting while the tree is
    // held.
    settleCoordinator();
    EXPECT_FALSE(grants.has("read"));

    // Destroying the tree's claim frees the project, and the read at the head of the queue
    // follows.
    grants.release("tree");
    ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("read"); }));
    EXPECT_EQ(grants.order, QStringList({"tree", "read"}));
    grants.release("read");
    EXPECT_FALSE(coordinator.snapshot("/p")); // nothing is kept for a project without claims
}

TEST_F(ProjectFileCoordinatorTest, OneReleaseGrantsEveryCompatibleClaimAtTheHeadOfTheQueue)
{
    {
        Grants grants;
        HeldClaim write = acquireNow(coordinator, Claim::paths({}, {"src"}), "/p");
        // Conflicts with the held write of the same folder and so waits; the read of notes.txt
        // fits beside both but has to queue behind it.
        auto sameFolder = claimInto(&coordinator, Claim::paths({}, {"src"}), "/p", "write", &grants);
        auto unrelated = claimInto(&coordinator, Claim::paths({"notes.txt"}, {}), "/p", "read", &grants);
        write.release();
        // Looks before the event loop has run: release moves both claims from waiting to held by
        // itself, while the coroutines are resumed later.
        EXPECT_EQ(coordinator.snapshot("/p")->waiting, std::vector<quint64>{}); // both granted by that one release
        ASSERT_TRUE(testsupport::waitUntil([&] { return grants.order.size() == 2; }));
        EXPECT_EQ(grants.order, QStringList({"write", "read"}));
    }
    {
        Grants grants;
        HeldClaim write = acquireNow(coordinator, Claim::paths({}, {"src"}), "/q");
        // The same situation with a tree at the head: once it is granted, the read behind it no
        // longer fits, so the granting stops there.
        auto tree = claimInto(&coordinator, Claim::tree(), "/q", "tree", &grants);
        auto unrelated = claimInto(&coordinator, Claim::paths({"notes.txt"}, {}), "/q", "read", &grants);
        write.release();
        ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("tree"); }));
        settleCoordinator();
        EXPECT_EQ(grants.order, QStringList({"tree"}));
        grants.release("tree");
        ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("read"); }));
    }
}

TEST_F(ProjectFileCoordinatorTest, AClaimGrantedToATaskNobodyAwaitsIsGivenBack)
{
    Grants grants;
    // Writing "" covers the whole project, so the tree requested next has to wait.
    HeldClaim write = acquireNow(coordinator, Claim::paths({}, {""}), "/p");
    {
        auto forgotten = coordinator.acquire(Claim::tree(), "/p");
    } // the task is dropped while its claim waits
    // Queued behind the abandoned tree, so it can be granted only after that tree has been granted
    // and given back.
    auto next = claimInto(&coordinator, Claim::paths({"a"}, {}), "/p", "next", &grants);
    write.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("next"); }));
    grants.release("next");
    EXPECT_FALSE(coordinator.snapshot("/p"));
}

TEST_F(ProjectFileCoordinatorTest, AWaitingCoroutineResumesOnItsOwnThread)
{
    HeldClaim tree = acquireNow(coordinator, Claim::tree(), "/p");

    QThread worker;
    worker.start();
    // Belongs to the worker's thread after the move, so the lambda invoked through it runs there
    // and not on the main thread.
    QObject workerContext;
    workerContext.moveToThread(&worker);
    // Atomic because the worker writes these while the main thread polls them.
    std::atomic<QThread*> resumedOn = nullptr;
    std::atomic<bool> done = false;
    QMetaObject::invokeMethod(&workerContext, [&] { readAndRecordThread(&coordinator, &resumedOn, &done); });
    // Without this wait the tree could be released before the read is queued; the coroutine would
    // then never suspend, and nothing would be learned about where it resumes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return coordinator.snapshot("/p")->waiting.size() == 1; }));

    tree.release(); // from the main thread
    ASSERT_TRUE(testsupport::waitUntil([&] { return done.load(); }));
    EXPECT_EQ(resumedOn.load(), &worker);
    EXPECT_FALSE(coordinator.snapshot("/p"));
    // A QThread must have finished before it is destroyed, and the variables the coroutine refers
    // to live on this stack.
    worker.quit();
    worker.wait();
}

TEST_F(ProjectFileCoordinatorTest, CompatibleClaimsFromThreadsAndCoroutinesAreHeldTogether)
{
    testsupport::TemporaryFolder folder;
    const QString file = folder.writeFile("shared.txt", "contents");
    // Counts the holders that are inside their claims: the coroutine and two threads. Reaching 3
    // is possible only if all of them hold their claims at once, because each stays inside until
    // it sees that number.
    std::atomic<int> inside = 0;
    std::atomic<int> sawBoth = 0;
    const auto readTogether = [&] {
        ++inside;
        if (testsupport::blockUntil([&] { return inside.load() == 3; }))
            ++sawBoth;
    };

    // A coroutine holds a scan; two threads then read the same file beside it.
    auto scanning = coordinator.withClaim(Access::scan(), folder.path(), [&]() -> QCoro::Task<> {
        ++inside;
        co_await QCoro::sleepFor(20ms);
        // Sleeps instead of blocking, so the event loop of this thread goes on while the scan
        // stays held until both readers are in.
        while (inside.load() < 3)
            co_await QCoro::sleepFor(5ms);
    });
    std::thread first([&] { coordinator.withClaimBlocking(Access::read({file}), folder.path(), readTogether); });
    std::thread second([&] { coordinator.withClaimBlocking(Access::read({file}), folder.path(), readTogether); });
    // The coroutine needs this thread's event loop, so it is run to its end before the joins block
    // the thread.
    testsupport::runTask(std::move(scanning));
    first.join();
    second.join();
    EXPECT_EQ(sawBoth.load(), 2);
    EXPECT_FALSE(coordinator.snapshot(folder.path()));
}

TEST_F(ProjectFileCoordinatorTest, ConflictingClaimsFromThreadsAndCoroutinesNeverOverlap)
{
    testsupport::TemporaryFolder folder;
    const QString root = folder.path();
    const QString file = folder.writeFile("log/shared.txt", "");
    constexpr int linesPerWrite = 20;
    std::atomic<int> writersInside = 0;
    // Problems are counted instead of asserted on the spot, because the checks run on several
    // threads; the total is compared once all have ended.
    std::atomic<int> problems = 0;

    // Writers rewrite the whole file line by line; a reader or another writer
    // that got in between would see a partial file or a second writer.
    const auto rewrite = [&](char mark) {
        // fetch_add returns the number before the increase, so anything but 0 means another writer
        // is already inside.
        if (writersInside.fetch_add(1) != 0)
            ++problems;
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ++problems;
        for (int line = 0; line < linesPerWrite; ++line) {
            out.write(QByteArray(1, mark) + '\n');
            // Each line is pushed out and followed by a short sleep, so a reader let in too early
            // would really find a partial file.
            out.flush();
            std::this_thread::sleep_for(50us);
        }
        // Closed before the count goes down, so nobody sees zero writers while the file is still
        // being written.
        out.close();
        writersInside.fetch_sub(1);
    };
    const auto checkWhole = [&] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            ++problems;
        const QList<QByteArray> lines = in.readAll().split('\n');
        // The file starts out empty, and splitting empty contents gives one empty piece; a reader
        // may come before the first writer.
        const bool empty = lines.size() == 1 && lines.first().isEmpty();
        // Twenty lines that each end in a newline split into 21 pieces, the last one empty. Twenty
        // of them must equal the first, so a file with lines from two writers fails.
        const bool whole = lines.size() == linesPerWrite + 1 && lines.count(lines.first()) == linesPerWrite;
        if (writersInside.load() != 0 || !(empty || whole))
            ++problems;
    };

    std::vector<std::thread> writers;
    for (char mark : {'a', 'b', 'c'}) {
        // The mark is captured by value, since the loop variable changes while the thread is still
        // running.
        writers.emplace_back([&, mark] {
            for (int round = 0; round < 15; ++round)
                coordinator.withClaimBlocking(Access::write({file}), root, [&] { rewrite(mark); });
        });
    }
    // Coroutines on this thread read the file (through its folder) and write it too.
    std::vector<QCoro::Task<>> readers;
    // The coroutines claim the folder "log" and the threads claim the file inside it, so their
    // exclusion rests on the rule for paths above and below one another.
    for (int reader = 0; reader < 4; ++reader)
        readers.push_back(readAndSometimesWrite(&coordinator, root, folder.filePath("log"), checkWhole, rewrite));
    // All the tasks advance on this event loop while one of them is awaited, so the four readers
    // overlap although they are finished one by one.
    for (QCoro::Task<>& reader : readers)
        testsupport::runTask(std::move(reader), 60s);
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(problems.load(), 0);
    // Three threads with 15 writes each take 45 tickets, and four coroutines with 15 reads and 3
    // writes each take 72, which makes 117.
    EXPECT_EQ(coordinator.lastTicketID(), 3u * 15 + 4u * (15 + 3));
    EXPECT_FALSE(coordinator.snapshot(root));
}

TEST_F(ProjectFileCoordinatorTest, ABlockedThreadWaitsInLineWithCoroutines)
{
    Grants grants;
    HeldClaim write = acquireNow(coordinator, Claim::paths({}, {"a"}), "/p");
    std::atomic<bool> threadGranted = false;
    std::thread reader([&] {
        HeldClaim read = coordinator.acquireBlocking(Claim::paths({"a"}, {}), "/p");
        threadGranted = true;
    });
    // The thread must be in the queue before the later write is requested, or the order checked
    // below would be a matter of chance.
    ASSERT_TRUE(testsupport::waitUntil([&] { return coordinator.snapshot("/p")->waiting.size() == 1; }));
    auto later = claimInto(&coordinator, Claim::paths({}, {"a"}), "/p", "later write", &grants);
    settleCoordinator();
    EXPECT_FALSE(threadGranted.load());

    write.release();
    // This thread is stuck in join and runs no event loop, so a blocked thread has to be woken
    // without one.
    reader.join(); // granted first, and its claim given back when it returned
    EXPECT_TRUE(threadGranted.load());
    ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("later write"); }));
}

TEST_F(ProjectFileCoordinatorTest, ScopedFormsHoldTheClaimOnlyWhileTheBodyRuns)
{
    testsupport::TemporaryFolder folder;
    const QString key = folder.path();
    std::optional<Snapshot> during;
    const int result = testsupport::runTask(coordinator.withClaim(Access::tree(), folder.path(), [&]() -> QCoro::Task<int> {
        // The claim is already held when the body starts, so ticket 1 is in the snapshot.
        during = coordinator.snapshot(key);
        co_return 42;
    }));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(during, (Snapshot{{1}, {}}));
    EXPECT_FALSE(coordinator.snapshot(key));

    // A throwing body gives its claim back before the error reaches the caller.
    std::optional<Snapshot> whenCaught = Snapshot{};
    const Access write = Access::write({folder.filePath("x")});
    auto failing = [&]() -> QCoro::Task<> {
        try {
            co_await coordinator.withClaim(write, folder.path(), []() -> QCoro::Task<> {
                // The co_return after this is never reached, but it makes the lambda a coroutine,
                // so the error is raised inside the task and arrives through co_await.
                throw std::runtime_error("body failed");
                co_return;
            });
        } catch (const std::runtime_error&) {
            whenCaught = coordinator.snapshot(key);
            throw;
        }
    };
    EXPECT_THROW(testsupport::runTask(failing()), std::runtime_error);
    // It started out with a value, so finding none shows that the handler ran and the project had
    // no claims left by then.
    EXPECT_FALSE(whenCaught);

    // The blocking form has to give its claim back after an error in the same way.
    EXPECT_THROW(coordinator.withClaimBlocking(Access::tree(), folder.path(), []() -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_FALSE(coordinator.snapshot(key));
}

TEST_F(ProjectFileCoordinatorTest, ClaimsOverTwoProjectsAreTakenInKeyOrderAndGivenBackInReverse)
{
    testsupport::TemporaryFolder folder;
    const QString alpha = folder.makeFolder("alpha");
    const QString beta = folder.makeFolder("beta");
    Grants grants;
    // Keeps the tasks outside the body that creates them, so they are still there after the body
    // has thrown.
    std::vector<QCoro::Task<>> waiting;
    std::optional<Snapshot> alphaDuring;
    std::optional<Snapshot> betaDuring;

    // The roots are given as beta and then alpha, but tickets 1 and 2 go to alpha and beta. One
    // fixed order for all callers keeps two operations over the same projects from each holding
    // what the other waits for.
    auto failing = coordinator.withClaims(Access::tree(), {beta, alpha}, [&]() -> QCoro::Task<> {
        alphaDuring = coordinator.snapshot(alpha);
        betaDuring = coordinator.snapshot(beta);
        // Each scan waits behind the tree of its project, which makes the moment of each release
        // visible. Alpha is asked for first, so the opposite order at the end comes from the
        // releases and not from the requests.
        waiting.push_back(claimInto(&coordinator, Claim::scan(), alpha, "alpha", &grants));
        waiting.push_back(claimInto(&coordinator, Claim::scan(), beta, "beta", &grants));
        throw std::runtime_error("body failed");
        co_return;
    });
    EXPECT_THROW(testsupport::runTask(std::move(failing)), std::runtime_error);
    EXPECT_EQ(alphaDuring, (Snapshot{{1}, {}}));
    EXPECT_EQ(betaDuring, (Snapshot{{2}, {}}));
    // Grants go out in the order of the releases.
    ASSERT_TRUE(testsupport::waitUntil([&] { return grants.order.size() == 2; }));
    EXPECT_EQ(grants.order, QStringList({"beta", "alpha"}));
}

TEST_F(ProjectFileCoordinatorTest, WithOneRootAPathOutsideItClaimsTheWholeProject)
{
    testsupport::TemporaryFolder folder;
    const QString project = folder.makeFolder("project");
    Grants grants;
    HeldClaim read = acquireNow(coordinator, Claim::paths({"some/file"}, {}), project);
    bool ran = false;
    // The written file lies outside the one root, so the claim becomes a write of "" and conflicts
    // with the held read, although the two paths have nothing in common.
    auto outside = coordinator.withClaims(Access::write({folder.filePath("elsewhere.txt")}), {project},
                                          [&]() -> QCoro::Task<> {
                                              ran = true;
                                              co_return;
                                          });
    settleCoordinator();
    // The body must not have started while the read is held.
    EXPECT_FALSE(ran);
    read.release();
    testsupport::runTask(std::move(outside));
    EXPECT_TRUE(ran);
}

TEST_F(ProjectFileCoordinatorTest, PlansInFolderModeFollowTheRoots)
{
    testsupport::TemporaryFolder folder;
    const QString alpha = folder.makeFolder("alpha");
    const QString beta = folder.makeFolder("beta");
    ASSERT_TRUE(QFile::link(beta, folder.filePath("beta-link")));
    const QString betaLink = folder.filePath("beta-link");
    // Deliberately not in key order, so the plans below show that they are sorted.
    const QStringList roots{beta, alpha};
    using Planned = ProjectFileCoordinator::PlannedClaim;

    // Alpha gets no claim, since neither path lies in it.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::read({beta + "/One", beta + "/two/x"}), roots),
              (std::vector<Planned>{{beta, Claim::paths({"one", "two/x"}, {})}}));
    // With several roots a path outside all of them claims nothing, unlike with a single root,
    // where it claims the whole project.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::read({folder.filePath("outside")}), roots), std::vector<Planned>{});
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::write({alpha + "/w"}, {beta + "/r", folder.filePath("x")}), roots),
              (std::vector<Planned>{{alpha, Claim::paths({}, {"w"})}, {beta, Claim::paths({"r"}, {})}}));
    // A scan names no path, so it is planned for each root.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::scan(), roots),
              (std::vector<Planned>{{alpha, Claim::scan()}, {beta, Claim::scan()}}));
    // Two roots that are one folder make one project, so the operation cannot wait for itself.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::tree(), {beta, betaLink}), (std::vector<Planned>{{beta, Claim::tree()}}));
    // The path through the link is counted under beta too, and both reads are joined in one claim.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::read({beta + "/a", betaLink + "/b"}), {beta, betaLink}),
              (std::vector<Planned>{{beta, Claim::paths({"a", "b"}, {})}}));
}

TEST_F(ProjectFileCoordinatorTest, PlansInAnywhereModeClaimPerProjectRoot)
{
    testsupport::TemporaryFolder folder;
    // In this mode the project of a path is looked up from the registered folders and the chats
    // folder, so both are set up before any plan is made.
    Vidiv::setProjectsAnywhere(true);
    Vidiv::setChatsDirectory(folder.makeFolder("chats"));
    auto locations = std::make_shared<ProjectLocations>(folder.filePath("meta/project-locations.json"));
    ProjectLocations::setSharedForTesting(locations);
    const QString app = folder.makeFolder("work/app");
    const QString lib = folder.makeFolder("work/lib");
    locations->registerFolder(app, "A");
    locations->registerFolder(lib, "L");
    // "chats" sorts before "work", so this folder's claim comes first in the plan although the
    // write is in app.
    const QString chat = folder.makeFolder("chats/C1");
    using Planned = ProjectFileCoordinator::PlannedClaim;

    // A root below a project stands for the project; a path outside every
    // root claims in its own project. Projects come in key order.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::write({app + "/src/Main.c"}, {chat + "/notes.md"}),
                                                {app + "/src"}),
              (std::vector<Planned>{{chat, Claim::paths({"notes.md"}, {})}, {app, Claim::paths({}, {"src/main.c"})}}));
    // "app/src" belongs to app, which is named as well, so app is claimed once; a second tree on
    // it would wait for the first.
    EXPECT_EQ(ProjectFileCoordinator::claimPlan(Access::tree(), {lib, app, app + "/src"}),
              (std::vector<Planned>{{app, Claim::tree()}, {lib, Claim::tree()}}));
}

TEST_F(ProjectFileCoordinatorTest, AGrantForACoroutineWhoseThreadStoppedIsGivenBack)
{
    HeldClaim tree = acquireNow(coordinator, Claim::tree(), "/p");
    std::atomic<QThread*> resumedOn = nullptr;
    std::atomic<bool> done = false;
    QThread worker;
    worker.start();
    QObject workerContext;
    workerContext.moveToThread(&worker);
    QMetaObject::invokeMethod(&workerContext, [&] {
        // This coroutine is stranded on purpose and never ends.
        LeakCheckDisabled strandedOnPurpose;
        readAndRecordThread(&coordinator, &resumedOn, &done);
    });
    // The coroutine has to be suspended in the queue before its thread stops, since a grant to
    // such a waiter is what is tested.
    ASSERT_TRUE(testsupport::waitUntil([&] { return coordinator.snapshot("/p")->waiting.size() == 1; }));
    worker.quit();
    // From here on the worker runs no event loop, so nothing can resume the coroutine there.
    worker.wait();

    tree.release();
    // Checked right after the release: the grant that cannot be delivered is given back at once
    // and does not hold up the project.
    EXPECT_FALSE(coordinator.snapshot("/p"));
    Grants grants;
    auto next = claimInto(&coordinator, Claim::tree(), "/p", "next", &grants);
    ASSERT_TRUE(testsupport::waitUntil([&] { return grants.has("next"); }));
    // The coroutine was not resumed on some other thread in place of its own.
    EXPECT_FALSE(done.load());
}

namespace {

// Sets up a registry of folders and a chats folder inside a temporary folder, in the mode where
// projects may lie anywhere. Tests register folders, create repositories, and then ask for the
// root of a path.
class ProjectRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vidiv::setProjectsAnywhere(true);
        Vidiv::setChatsDirectory(folder.makeFolder("app/ZRChats"));
        locations = std::make_shared<ProjectLocations>(folder.filePath("app/ZRMeta/project-locations.json"));
        ProjectLocations::setSharedForTesting(locations);
    }

    void TearDown() override
    {
        ProjectLocations::setSharedForTesting(nullptr);
        Vidiv::resetForTesting();
    }

    // The path is joined to the temporary folder as it stands, so "." and ".." reach projectRoot
    // unresolved.
    QString rootOf(const QString& relativePath) const { return ProjectFileCoordinator::projectRoot(folder.filePath(relativePath)); }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<ProjectLocations> locations;
};

} // namespace

TEST_F(ProjectRootTest, InFolderModeEveryPathIsItsOwnRoot)
{
    Vidiv::setProjectsAnywhere(false);
    locations->registerFolder(folder.makeFolder("registered"), "R");
    // The path comes back letter for letter, with "x/.." left in, and the registered folder above
    // it is ignored.
    EXPECT_EQ(ProjectFileCoordinator::projectRoot(folder.filePath("registered/x/../y")), folder.filePath("registered/x/../y"));
}

TEST_F(ProjectRootTest, RegisteredFoldersAndTheirRepositoriesHoldTheirPaths)
{
    const QString outer = folder.makeFolder("work/outer");
    const QString inner = folder.makeFolder("work/outer/inner");
    const QString repository = testsupport::initRepository(folder, "repo");
    const QString module = folder.makeFolder("repo/modules/app");
    // The inner folder is registered before the outer one, so the outer one cannot win merely by
    // having come first.
    locations->registerFolder(inner, "I");
    locations->registerFolder(outer, "O");
    locations->registerFolder(module, "M");
    const QString removed = folder.makeFolder("work/removed");
    locations->registerFolder(removed, "X");
    // The folder still exists on disk; what has gone is its registration, so a path in it falls
    // back to "/".
    locations->markRemoved("X");

    EXPECT_EQ(rootOf("work/outer/inner/src/file.c"), outer); // the outermost registered folder wins
    EXPECT_EQ(rootOf("work/outer"), outer);
    // "inner/.." cancels out, leaving a file in outer that does not exist; a path needs no file
    // behind it to have a root.
    EXPECT_EQ(rootOf("work/outer/./inner/../missing.txt"), outer);
    // A registered folder inside a repository makes the repository the root, even outside the folder.
    EXPECT_EQ(rootOf("repo/modules/app/main.c"), repository);
    // This path is outside the registered module, yet it gets the same root as the module's files,
    // so claims on both meet in one project.
    EXPECT_EQ(rootOf("repo/docs/guide.md"), repository);
    EXPECT_EQ(rootOf("work/removed/file"), "/");
}

TEST_F(ProjectRootTest, UnregisteredRepositoriesChatFoldersAndTheFileSystemRoot)
{
    // Left unregistered, so the repository has to be recognized from the disk.
    const QString repository = testsupport::initRepository(folder, "loose");
    folder.writeFile("loose/top.txt", "x");
    folder.writeFile("loose/sub/dir/file.txt", "x");
    folder.writeFile("plain/file.txt", "x");
    const QString chat = folder.makeFolder("app/ZRChats/CHAT-1");

    struct Case {
        QString relativePath;
        QString expected;
    };
    // A path that does not exist gets its root from the folders above it. Each folder directly
    // inside the chats folder is a root of its own, and a path that belongs to nothing falls to
    // "/".
    const Case cases[] = {
        {"loose/top.txt", repository},              // a file beside ".git"
        {"loose", repository},                      // the repository's folder itself
        {"loose/sub/dir/file.txt", repository},     // a file deeper in the repository
        {"loose/sub/dir/not-yet-there.txt", repository},
        {"app/ZRChats/CHAT-1/attachments/doc.pdf", chat},
        {"app/ZRChats/CHAT-1", chat},
        {"app/ZRChats", "/"},                       // the chats folder itself is no chat
        {"plain/file.txt", "/"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(rootOf(test.relativePath), test.expected) << test.relativePath.toStdString();
}
