// Many requests started, paused and cancelled at random moments, from
// several threads, with loops going away under them: each request ends
// exactly once and sees only its own conversation. Meant for the sanitizer build.
#include "AgentLoop/AgentLoopTesting.h"

#include "AgentRunner/AgentRunHandle.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <random>
#include <shared_mutex>
#include <thread>

using namespace agentlooptesting;

namespace {

// The index below this count ties a request together: its prompt, its ending and its handle all
// use the same number.
constexpr int requestCount = 60;
constexpr int cancellerCount = 3;

// The number is closed by a second # so that requestsIn can read it back from running text: index
// 12 gives "Request #12#", which yields 12.
QString promptOf(int index)
{
    return QStringLiteral("Request #%1#").arg(index);
}

// The request numbers a text mentions.
QSet<int> requestsIn(const QByteArray& text)
{
    static const QRegularExpression number(QStringLiteral("Request #(\\d+)#"));
    // A set, so a conversation that repeats its prompt still counts as one request.
    QSet<int> found;
    for (const QRegularExpressionMatch& match : number.globalMatch(QString::fromUtf8(text)))
        found.insert(match.captured(1).toInt());
    return found;
}

// A random wait on the calling coroutine's thread.
QCoro::Task<> pause(int milliseconds)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

// What one request left behind. Plain fields are enough because the completion is expected on the
// test's thread, which is also the one that reads them.
struct Ending {
    int completions = 0;
    QThread* thread = nullptr;
    QSet<int> foreignRequestsSeen;
};

// Pairs a server that answers at random with requests that are built at random.
class AgentLoopStress : public AgentLoopTest {
protected:
    AgentLoopStress()
    {
        // Each round is answered at random: text, a tool call, a server error, or silence.
        server.setStandingAnswer(
            FakeModelServer::route(messagesFormat),
            ScriptedAnswer::computed([this](const testsupport::HttpRequest& sent,
                                            std::shared_ptr<testsupport::HttpResponder> responder) {
                // Ten equally likely draws: 0 to 2 ask for a tool, 3 to 7 answer with text, 8 is a
                // server error and 9 is silence.
                const int choice = std::uniform_int_distribution(0, 9)(serverRandom);
                const auto delay = std::chrono::milliseconds(std::uniform_int_distribution(0, 3)(serverRandom));
                QList<ServerSentEvent> events = FakeModelServer::textAnswerEvents(messagesFormat, "Done.");
                if (choice < 3)
                    events = FakeModelServer::toolCallAnswerEvents(messagesFormat, "call_1", "read_file",
                                                                    R"({"file_path":"README.md"})");
                if (choice == 8) {
                    responder->respondJson(503, R"({"error":{"message":"busy"}})");
                    return;
                }
                // Returning without an answer leaves the request open until the session's timeout,
                // a pause or the loop's end.
                if (choice == 9)
                    return;
                ScriptedAnswer::streamInChunks(FakeModelServer::eventStreamBody(events), 256, delay).play(sent, responder);
            }));
    }

    // Draws its random values up front and gives the coroutines copies, so none of them touches
    // the generator later. The ending is held by reference and must outlive the request.
    AgentRequest randomRequest(int index, Ending& ending)
    {
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> milliseconds(0, 15);
        AgentRequest made = request(promptOf(index));
        const QString root = project.path();
        const int scopeDelay = milliseconds(random);
        made.scopeProvider = [root, scopeDelay]() -> QCoro::Task<AgentScope> {
            co_await pause(scopeDelay);
            co_return AgentScope(root);
        };
        const int receiveDelay = milliseconds(random);
        // About one request in twenty has a checkpoint receiver that throws; such a request must
        // still end exactly once.
        const bool receiverThrows = percent(random) < 5;
        made.onCheckpoint = [&ending, index, receiveDelay, receiverThrows](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
            co_await pause(receiveDelay);
            // A number other than this request's own means that another conversation leaked into
            // the checkpoint.
            for (int other : requestsIn(checkpoint.messagesData))
                if (other != index)
                    ending.foreignRequestsSeen.insert(other);
            if (receiverThrows)
                throw std::runtime_error("receiver broke");
        };
        if (percent(random) < 30) {
            const int steeringDelay = milliseconds(random);
            // Lets only the first question be answered with text. exchange returns the old value,
            // so the first call sees false and steers, and later calls see true and return an
            // empty list, which lets the turn end.
            auto steered = std::make_shared<bool>(false);
            made.takeSteering = [steeringDelay, steered]() -> QCoro::Task<QStringList> {
                co_await pause(steeringDelay);
                co_return std::exchange(*steered, true) ? QStringList() : QStringList{QStringLiteral("And the footer.")};
            };
        }
        if (percent(random) < 15)
            made.initialContextTokens = 190000;
        made.completion = [&ending](AgentRequestOutcome) {
            ++ending.completions;
            ending.thread = QThread::currentThread();
        };
        return made;
    }

    // Fixed seeds make the drawn sequences the same from run to run, though the timing of the
    // threads is not. The server has its own generator, so its answers do not shift the test's
    // draws.
    std::mt19937 random{20240917};
    std::mt19937 serverRandom{7};
};

} // namespace

TEST_F(AgentLoopStress, RandomStartsPausesAndCancelsFromSeveralThreadsEndEveryRequestOnce)
{
    AgentLoopSettings settings = settingsFor(messagesFormat);
    // Retries after a server error wait one millisecond, so they add load and not running time.
    settings.retryWait = [](std::chrono::seconds) { return std::chrono::milliseconds(1); };
    // Bounds the rounds that the server leaves unanswered.
    settings.session.requestTimeout = 500ms;

    // Sized once and never resized, because the requests keep references to their elements.
    std::vector<Ending> endings(requestCount);
    std::vector<AgentRunHandle> handles(requestCount);
    std::atomic<int> started = 0;
    std::atomic<bool> finished = false;
    // Other threads call the loop directly only while it exists.
    std::shared_mutex loopLock;
    AgentLoop* current = nullptr;
    // The exclusive lock waits for cancellers that are inside a call on the old loop and keeps new
    // ones out until the pointer names the new loop or null.
    auto replaceLoop = [&](bool makeAnother) {
        std::unique_lock lock(loopLock);
        loop.reset();
        current = makeAnother ? &makeLoop(settings) : nullptr;
    };
    replaceLoop(true);

    std::vector<std::thread> cancellers;
    for (int seed = 0; seed < cancellerCount; ++seed) {
        cancellers.emplace_back([&, seed] {
            std::mt19937 own(seed);
            std::uniform_int_distribution<int> wait(50, 600);
            std::uniform_int_distribution<int> reason(0, 5);
            while (!finished) {
                std::this_thread::sleep_for(std::chrono::milliseconds(wait(own)));
                const auto why = ResumableChatPauseReason(reason(own));
                // Read once, so the check for zero and the modulo below use the same value. It
                // covers only requests whose handles already have their loop.
                const int count = started;
                if (count > 0 && own() % 2 == 0) {
                    handles[size_t(own() % unsigned(count))].cancel(why, QStringLiteral("Stopped by its handle."));
                    continue;
                }
                // Shared, so several threads can cancel the same loop at the same moment, while a
                // replacement has to wait.
                std::shared_lock lock(loopLock);
                if (current)
                    current->cancel(why, QStringLiteral("Paused from another thread."));
            }
        });
    }

    std::uniform_int_distribution<int> gap(0, 250);
    for (int index = 0; index < requestCount; ++index) {
        // Replaces the loop at requests 20 and 40, with earlier requests possibly still open;
        // their endings must come all the same.
        if (index > 0 && index % 20 == 0)
            replaceLoop(true);
        AgentRequest next = randomRequest(index, endings[size_t(index)]);
        handles[size_t(index)].setRequestLoop(loop.get());
        loop->processRequest(std::move(next));
        // Raised only after the request was handed to the loop, so a canceller cannot pick a
        // handle that is still being set up.
        started = index + 1;
        const int waited = gap(random);
        // The condition is never true, so this just spends the drawn time while waiting as the
        // other tests do. The gap may be zero, which starts requests back to back.
        testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(waited));
    }
    // Set before the joins, as the cancellers loop until they see it.
    finished = true;
    for (std::thread& canceller : cancellers)
        canceller.join();
    // The last request may still wait on a silent server: its loop going away ends it.
    replaceLoop(false);
    const bool allEnded = testsupport::waitUntil(
        [&] { return std::all_of(endings.begin(), endings.end(), [](const Ending& ending) { return ending.completions > 0; }); });
    // Extra time for a second ending to show up before the counts are compared.
    testsupport::waitUntil([] { return false; }, 300ms);

    EXPECT_TRUE(allEnded);
    for (int index = 0; index < requestCount; ++index) {
        SCOPED_TRACE(index);
        const Ending& ending = endings[size_t(index)];
        EXPECT_EQ(ending.completions, 1);
        EXPECT_EQ(ending.thread, QThread::currentThread());
        EXPECT_TRUE(ending.foreignRequestsSeen.isEmpty()) << "a checkpoint held another request's conversation";
    }
    // A round after a compaction carries the summary alone.
    for (const testsupport::HttpRequest& sent : server.requests())
        EXPECT_LE(requestsIn(sent.body).size(), 1) << "a round mixed the conversations of several requests";
}
