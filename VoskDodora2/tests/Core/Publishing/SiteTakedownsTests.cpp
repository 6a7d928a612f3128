/*
 * Checks the queue that takes the sites of deleted projects offline. Enqueued takedowns are kept
 * in memory and in a JSON file, and a run sends one DELETE for each that belongs to the signed-in
 * account. An entry leaves the queue when its site is offline or not found; after any other
 * failure it stays for a later run. The fixture switches off the run that enqueuing starts, so a
 * test decides when requests go out, and it shares one file path among its queues so that they can
 * be reopened.
 */
#include "Core/Publishing/SiteTakedowns.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Json/JsonText.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using testsupport::FakeVoskBackend;

// Two sites of one account and the same project ID under another, so tests can tell whether the
// account counts as part of a takedown.
const SiteTakedown shopOfSeven{QStringLiteral("7"), QStringLiteral("p-shop")};
const SiteTakedown blogOfSeven{QStringLiteral("7"), QStringLiteral("p-blog")};
const SiteTakedown shopOfEight{QStringLiteral("8"), QStringLiteral("p-shop")};

QString sitePath(const SiteTakedown& takedown)
{
    return "projects/" + takedown.projectID + "/site";
}

// A queue in the project-metadata root, on the fake backend, signed in as
// account "7"; runs start only when a test starts them.
class SiteTakedownsTests : public VoskBackendFixture {
protected:
    SiteTakedownsTests() { signIn(); }

    // Every queue made here reads the same file, so a later one finds what an earlier one left
    // there.
    std::unique_ptr<SiteTakedowns> makeQueue() const
    {
        auto queue = std::make_unique<SiteTakedowns>(queuePath);
        queue->setRunsOnEnqueue(false);
        return queue;
    }
    void writeQueueFile(const QByteArray& content) const
    {
        environment.temp.writeFile("app/ZRMeta/" + SiteTakedowns::fileName, content);
    }
    Json queueFile() const
    {
        return duzudevi::JsonText::parse(environment.temp.readFile("app/ZRMeta/" + SiteTakedowns::fileName));
    }
    // Waits for the run to end, so its effects can be checked right after the call.
    static void run(SiteTakedowns& queue) { testsupport::runTask(SiteTakedowns::runPending(&queue)); }
    QStringList deletesSent() const
    {
        QStringList paths;
        for (const testsupport::HttpRequest& request : backend.requests()) {
            if (request.method == "DELETE")
                paths.append(request.path);
        }
        return paths;
    }
    QList<testsupport::CapturedEvent> eventsOf(const QString& action) const
    {
        QList<testsupport::CapturedEvent> events;
        for (const testsupport::CapturedEvent& event : environment.logger->events()) {
            if (event.field(QStringLiteral("action")) == action)
                events.append(event);
        }
        return events;
    }

    tests::ScopedProjectsEnvironment environment;
    // Built from the environment, which therefore has to be declared before it.
    QString queuePath = environment.temp.filePath("app/ZRMeta/" + SiteTakedowns::fileName);
};

TEST_F(SiteTakedownsTests, ARunSendsOnlyTheSignedInAccountsTakedownsInOrder)
{
    auto queue = makeQueue();
    // Account 8's takedown stands between the two of account 7, so the run has to step over it and
    // go on, not stop at it.
    queue->enqueue({shopOfSeven, shopOfEight, blogOfSeven});
    // Both 200 with a body and 204 without one count as taken offline.
    backend.setStandingAnswer("DELETE", sitePath(shopOfSeven), {200, "{}"});
    backend.setStandingAnswer("DELETE", sitePath(blogOfSeven), {204, ""});
    run(*queue);

    EXPECT_EQ(deletesSent(), (QStringList{"/projects/p-shop/site", "/projects/p-blog/site"}));
    for (const testsupport::HttpRequest& request : backend.requests()) {
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_TRUE(request.query.isEmpty());
    }
    // The entry that was passed over is kept both in memory and in the file.
    EXPECT_EQ(queue->pending(), QList<SiteTakedown>{shopOfEight});
    EXPECT_EQ(queueFile(), Json::parse(R"([{"accountID":"8","projectID":"p-shop"}])"));
    EXPECT_FALSE(queue->isRunning());
    EXPECT_TRUE(eventsOf(QStringLiteral("site_takedown")).isEmpty());

    // Account 8's stay for as long as 8 is not the one signed in; its
    // requests are pinned to it, so a claim that 8 is signed in sends nothing.
    queue->setSignedInAccountID([] { return std::optional<QString>(QStringLiteral("8")); });
    run(*queue);
    EXPECT_EQ(deletesSent().size(), 2);
    EXPECT_EQ(queue->pending(), QList<SiteTakedown>{shopOfEight});
    // The attempt fails before a request is made, and that too is a warning and not a silent skip.
    ASSERT_EQ(eventsOf(QStringLiteral("site_takedown")).size(), 1);
}

TEST_F(SiteTakedownsTests, ASiteOfflineOrNotThereLeavesTheQueueAndAnyOtherFailureStays)
{
    struct Case {
        const char* name;
        FakeVoskBackend::Answer answer;
        bool leaves;
    };
    // A 404 counts as done, since there is no site left to take offline. 500, 403 and 409 all keep
    // the entry, whatever the reply says.
    const std::vector<Case> cases{
        {"taken offline", {200, "{}"}, true},
        {"taken offline without a body", {204, ""}, true},
        {"not there", {404, R"({"detail":"Not Found"})"}, true},
        {"the backend fails", {500, R"({"detail":"Down"})"}, false},
        {"refused", {403, R"({"detail":"Not yours."})"}, false},
        {"busy", {409, R"({"detail":{"code":"busy","message":"A build is running."}})"}, false},
    };
    for (const Case& testCase : cases) {
        environment.logger->clear();
        auto queue = makeQueue();
        queue->enqueue({shopOfSeven});
        backend.enqueue("DELETE", sitePath(shopOfSeven), testCase.answer);
        run(*queue);

        const QList<SiteTakedown> left = testCase.leaves ? QList<SiteTakedown>() : QList<SiteTakedown>{shopOfSeven};
        EXPECT_EQ(queue->pending(), left) << testCase.name;
        // A second queue on the same path shows that the result was saved and is not only held in
        // memory.
        EXPECT_EQ(SiteTakedowns(queuePath).pending(), left) << testCase.name << ": the file read back";
        const QList<testsupport::CapturedEvent> warnings = eventsOf(QStringLiteral("site_takedown"));
        ASSERT_EQ(warnings.size(), testCase.leaves ? 0 : 1) << testCase.name;
        if (!warnings.isEmpty()) {
            EXPECT_EQ(warnings.first().level, duzudevi::VidivLogLevel::warning);
            EXPECT_EQ(warnings.first().message,
                QStringLiteral("A deleted project's site is not offline yet; it is tried again later"));
            // The expected text is built from the status and an empty message, so the backend's
            // own words, such as "Down", do not reach this warning.
            EXPECT_EQ(warnings.first().field(QStringLiteral("error")),
                analyticsErrorDetail(VoskAPIError::http(testCase.answer.status, QString())))
                << testCase.name;
        }
        // Every refused request is logged as the request rules log it, a 404 included.
        EXPECT_EQ(eventsOf(QStringLiteral("vosk_api")).size(), testCase.answer.status >= 400 ? 1 : 0)
            << testCase.name;
        // The file outlives the queue object, so an entry kept by a failed case would otherwise be
        // read by the queue of the next case.
        queue->finish(shopOfSeven);
    }
}

TEST_F(SiteTakedownsTests, NobodySignedInARunSendsNothing)
{
    auto queue = makeQueue();
    queue->enqueue({shopOfSeven});
    // Signing out after the enqueue leaves the takedown waiting with no account to send it for.
    VoskAuth::clearSession();
    run(*queue);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(queue->pending(), QList<SiteTakedown>{shopOfSeven});
    EXPECT_FALSE(queue->isRunning());
    EXPECT_TRUE(eventsOf(QStringLiteral("site_takedown")).isEmpty());
}

TEST_F(SiteTakedownsTests, EnqueuingAddsOnlyNewTakedownsAndThenStartsARun)
{
    auto queue = makeQueue();
    queue->enqueue({});
    // Duplicates within one call are dropped as well: four takedowns leave two, in the order of
    // their first appearance. The same project under accounts 7 and 8 makes two entries.
    queue->enqueue({shopOfSeven, shopOfSeven, shopOfEight, shopOfSeven});
    EXPECT_EQ(queue->pending(), (QList<SiteTakedown>{shopOfSeven, shopOfEight}));
    EXPECT_EQ(queueFile(), Json::parse(R"([{"accountID":"7","projectID":"p-shop"},{"accountID":"8","projectID":"p-shop"}])"));
    // Compares the bytes, which also fixes the compact form and the order of the keys.
    EXPECT_EQ(environment.temp.readFile("app/ZRMeta/" + SiteTakedowns::fileName),
        QByteArray(R"([{"accountID":"7","projectID":"p-shop"},{"accountID":"8","projectID":"p-shop"}])"));

    // Nothing new: nothing is written and no run starts.
    QFile::remove(queuePath);
    queue->setRunsOnEnqueue(true);
    queue->enqueue({shopOfEight, shopOfSeven});
    queue->enqueue({});
    EXPECT_FALSE(QFile::exists(queuePath));
    // That no run starts can only be observed for a while, so this waits 50 milliseconds for a
    // request that must not come.
    EXPECT_FALSE(testsupport::waitUntil([this] { return !backend.requests().isEmpty(); }, std::chrono::milliseconds(50)));

    // The answers have to be in place before the enqueue, because from here on it starts a run
    // itself.
    backend.setStandingAnswer("DELETE", sitePath(blogOfSeven), {200, "{}"});
    backend.setStandingAnswer("DELETE", sitePath(shopOfSeven), {200, "{}"});
    queue->enqueue({blogOfSeven});
    // Nobody holds the task of this run, so the test waits for its effect. The run also sends the
    // older entry for p-shop, ahead of the new one, and leaves account 8's.
    ASSERT_TRUE(testsupport::waitUntil([&queue] { return queue->pending() == QList<SiteTakedown>{shopOfEight}; }));
    EXPECT_EQ(deletesSent(), (QStringList{"/projects/p-shop/site", "/projects/p-blog/site"}));
}

TEST_F(SiteTakedownsTests, ARunInProgressDropsASecondOneAndLeavesLaterTakedownsToTheNext)
{
    auto queue = makeQueue();
    queue->enqueue({shopOfSeven});
    // Holds back the backend's answer, which keeps the first run open for as long as the test
    // needs.
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("DELETE", sitePath(shopOfSeven), FakeVoskBackend::Answer::heldBy(gate, 200, "{}"));
    // The task works on a plain pointer, so the queue has to outlive it.
    QCoro::Task<> first = SiteTakedowns::runPending(queue.get());
    // Once the request has arrived, the run is known to be waiting for its answer.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !backend.requests().isEmpty(); }));
    EXPECT_TRUE(queue->isRunning());

    // Has to return while the gate is still closed; a second run that waited for the first would
    // never end here.
    run(*queue);
    // Added after the run began, so it is not sent by that run but must survive its final save.
    queue->enqueue({blogOfSeven});
    gate->release();
    testsupport::runTask(std::move(first));
    EXPECT_EQ(deletesSent(), QStringList{"/projects/p-shop/site"});
    EXPECT_EQ(queue->pending(), QList<SiteTakedown>{blogOfSeven});
    EXPECT_FALSE(queue->isRunning());

    backend.enqueue("DELETE", sitePath(blogOfSeven), 404, R"({"detail":"Not Found"})");
    run(*queue);
    EXPECT_EQ(deletesSent(), (QStringList{"/projects/p-shop/site", "/projects/p-blog/site"}));
    EXPECT_TRUE(queue->pending().isEmpty());
    // An emptied queue is stored as an empty array; the file is not removed.
    EXPECT_EQ(queueFile(), Json::array());
}

TEST_F(SiteTakedownsTests, TheQueueIsReadFromItsFileAndOnlyAWholeQueueCounts)
{
    struct Case {
        const char* name;
        QByteArray content;
        QList<SiteTakedown> expected;
    };
    // Unknown members and the order of keys do not matter. One bad entry discards the whole list:
    // in the third case the first takedown is valid and is still not used.
    const std::vector<Case> cases{
        {"two takedowns", R"([{"projectID":"p-shop","accountID":"7"},{"accountID":"8","projectID":"p-shop","x":1}])",
            {shopOfSeven, shopOfEight}},
        {"an empty queue", "[]", {}},
        {"a takedown without projectID", R"([{"accountID":"7","projectID":"p-shop"},{"accountID":"7"}])", {}},
        {"a number for an id", R"([{"accountID":7,"projectID":"p-shop"}])", {}},
        {"an object", R"({"accountID":"7","projectID":"p-shop"})", {}},
        {"not JSON", "[{", {}},
    };
    for (const Case& testCase : cases) {
        writeQueueFile(testCase.content);
        EXPECT_EQ(SiteTakedowns(queuePath).pending(), testCase.expected) << testCase.name;
    }
    QFile::remove(queuePath);
    EXPECT_TRUE(SiteTakedowns(queuePath).pending().isEmpty());
    // Neither a missing file nor an undecodable one is logged when it is read.
    EXPECT_TRUE(environment.logger->events().isEmpty());

    // What did not decode is set aside when the queue is first written.
    writeQueueFile("[{");
    auto queue = makeQueue();
    // The write must not destroy the unreadable content, so that file is kept under a new name and
    // a fresh queue takes its place.
    queue->enqueue({shopOfSeven});
    EXPECT_EQ(queueFile(), Json::parse(R"([{"accountID":"7","projectID":"p-shop"}])"));
    const QStringList setAside
        = QDir(environment.temp.filePath("app/ZRMeta")).entryList({SiteTakedowns::fileName + ".unreadable-*"});
    EXPECT_EQ(setAside.size(), 1);
}

TEST_F(SiteTakedownsTests, WithoutAFileTheQueueLivesInMemoryAndAFailedSaveIsLogged)
{
    // Without a path the queue works the same but writes nothing, so its entries end with the
    // object.
    SiteTakedowns inMemory(std::nullopt);
    inMemory.setRunsOnEnqueue(false);
    inMemory.enqueue({shopOfSeven});
    EXPECT_EQ(inMemory.pending(), QList<SiteTakedown>{shopOfSeven});
    EXPECT_FALSE(QFile::exists(queuePath));

    // A file stands where the folder of the queue belongs.
    environment.temp.writeFile(QStringLiteral("app/blocked"), "x");
    // The path leads through a regular file, so its folder cannot be created and the save has to
    // fail.
    SiteTakedowns blocked(environment.temp.filePath("app/blocked/" + SiteTakedowns::fileName));
    blocked.setRunsOnEnqueue(false);
    blocked.enqueue({shopOfSeven});
    // A failed save does not undo the enqueue: the takedown can still be sent by this queue
    // object.
    EXPECT_EQ(blocked.pending(), QList<SiteTakedown>{shopOfSeven});
    const QList<testsupport::CapturedEvent> failures = eventsOf(QStringLiteral("site_takedown_save"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(failures.first().message, QStringLiteral("Sites to take offline could not be saved"));
    EXPECT_FALSE(failures.first().field(QStringLiteral("error")).isEmpty());
}

} // namespace
} // namespace vosk::testing
