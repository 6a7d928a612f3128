/*
 * Runs the 3D model client against servers on loopback and checks both directions: the exact
 * requests it sends, and how it reads the answers or turns them into a ProxyModelError.
 * ProxyModelClientTest queues scripted answers, one to a request, and looks at the recorded
 * requests afterwards. ProxyModelClientMakeTest installs a source of credentials fed by the proxy
 * configuration and checks what make() builds or throws, depending on the account and the backend.
 */
#include "Core/GameModelTools/ProxyModelClient.h"

#include "Core/GameModelTools/ProxyModelError.h"
#include "Core/Models/VoskProxy.h"
#include "Support/ManualBootClock.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/VoskBackendFixture.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using testsupport::runTask;

// The service on loopback answering each request with the next scripted answer.
class ProxyModelClientTest : public ::testing::Test {
protected:
    ProxyModelClientTest()
    {
        // The handler looks at answers when a request comes in, so a test may assign a new list
        // between calls. With the list empty it still answers, with a 404, so a request too many
        // shows as a failure rather than a wait.
        server.setFallback([this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            // The pair is a copy: pop_front destroys the front element before the answer is sent.
            const auto [status, body] = answers.empty() ? std::pair<int, QByteArray>{404, "{}"} : answers.front();
            if (!answers.empty())
                answers.pop_front();
            responder->respondJson(status, body);
        });
    }

    ProxyModelClient client(std::optional<QString> mode = std::nullopt) const
    {
        // The base ends in a slash, yet the targets expected below have a single one after proxy,
        // so joining must not double it.
        return {server.url(QStringLiteral("/proxy/")).toString(), QStringLiteral("secret-token"), mode, {}};
    }

    template<class T>
    ProxyModelError failureOf(QCoro::Task<T> task)
    {
        return testing::errorOf<ProxyModelError>(std::move(task));
    }

    testsupport::LoopbackHttpServer server;
    std::deque<std::pair<int, QByteArray>> answers;
};

TEST_F(ProxyModelClientTest, EachRouteSendsItsMethodPathQueryAndBody)
{
    // Five answers for the five calls that follow, in the same order.
    answers = {{200, R"({"id":"job 1/a","status":"pending"})"},
               {200, R"({"id":"job-2","status":"running","stage":"texture","progress":40})"},
               {200, R"({"id":"job-2","status":"succeeded","stage":"rig","progress":2.5,"error":""})"},
               {200, "GLB bytes"},
               {200, R"({"animations":[{"id":"a1","name":"Jump","category":"BodyMovements","sub_category":""}],"page":1,"per_page":20,"total":45})"}};
    const ProxyModelClient service = client(QStringLiteral("deep"));
    // This answer has no stage and no progress; they read as preview and 0.
    EXPECT_EQ(runTask(service.createJob("A red car.", true)),
              (ProxyModelJob{"job 1/a", ProxyModelJob::Stage::preview, ProxyModelJob::Status::pending, 0, std::nullopt}));
    EXPECT_EQ(runTask(service.animate("job 1/a", std::nullopt)).progress, 40);
    const ProxyModelJob fetched = runTask(service.fetchJob("job-2"));
    EXPECT_EQ(fetched.stage, ProxyModelJob::Stage::rig);
    // The progress of 2.5 is no whole number and reads as 0 instead of failing the job. Likewise
    // the empty error text counts as no error.
    EXPECT_EQ(fetched.progress, 0);
    EXPECT_EQ(fetched.error, std::nullopt);
    // The body is handed over as raw bytes; it is not parsed as JSON.
    EXPECT_EQ(runTask(service.downloadModel("job-2", QStringLiteral("walking"))), "GLB bytes");
    const LibraryAnimationPage page = runTask(service.searchAnimations("c++ jump", 2, std::nullopt));
    EXPECT_EQ(page.total, 45);
    EXPECT_EQ(page.animations, (std::vector<LibraryAnimation>{{"a1", "Jump", "BodyMovements", ""}}));

    const QList<testsupport::HttpRequest> sent = server.requests();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/proxy/models/3d");
    // The keys come out in sorted order, so the body can be compared as plain text.
    EXPECT_EQ(sent[0].body, R"({"animated":true,"prompt":"A red car."})");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer secret-token");
    EXPECT_EQ(sent[0].header("x-vosk-mode"), "deep");
    // The id is one segment of the path. Its space and slash have to be percent-encoded, or the
    // slash would split "job 1/a" in two.
    EXPECT_EQ(sent[1].target, "/proxy/models/3d/job%201%2Fa/animate");
    // Without a texture resolution there is nothing to send, so the request has neither a body nor
    // a content type.
    EXPECT_TRUE(sent[1].body.isEmpty());
    EXPECT_EQ(sent[1].header("content-type"), "");
    EXPECT_EQ(sent[2].method, "GET");
    EXPECT_EQ(sent[3].target, "/proxy/models/3d/job-2/glb?animation=walking");
    // A bare plus in a query is widely read as a space, hence %2B. The call gives the page, while
    // per_page is added by the client; the third argument, left out, leaves no trace.
    EXPECT_EQ(sent[4].target, "/proxy/models/3d/animations?query=c%2B%2B%20jump&page=2&per_page=20");

    answers = {{200, R"({"id":"job-3","status":"pending"})"}};
    runTask(client().animate("job-2", QStringLiteral("4k")));
    EXPECT_EQ(server.requests().last().body, R"({"texture_resolution":"4k"})");
    // The default client has no mode, so the header must read as empty here.
    EXPECT_EQ(server.requests().last().header("x-vosk-mode"), "");
}

TEST_F(ProxyModelClientTest, AnswersOtherThan200AreTheServicesFailures)
{
    // 201 fails although its body is a valid job, so 200 alone is success. The service's own words
    // are used when they stand in error.message; a plain text in error gives the general sentence.
    // For 402 the words are dropped and the failure is about credits. Statuses of a job are
    // matched with their case.
    const struct {
        const char* name;
        int status;
        QByteArray body;
        ProxyModelError error;
        const char* description;
    } cases[] = {
        {"201", 201, R"({"id":"x","status":"pending"})", ProxyModelError::httpStatus(201, ""), "The 3D model service answered 201."},
        {"a message", 500, R"({"error":{"message":"Busy."}})", ProxyModelError::httpStatus(500, "Busy."), "Busy."},
        {"an error text", 500, R"({"error":"Busy."})", ProxyModelError::httpStatus(500, ""), "The 3D model service answered 500."},
        {"402 with a message", 402, R"({"error":{"message":"Pay."}})", ProxyModelError::outOfCredits(), "Out of credits."},
        {"an empty id", 200, R"({"id":"","status":"running"})", ProxyModelError::invalidResponse(),
         "The 3D model service answered with something other than a model."},
        {"a status in capitals", 200, R"({"id":"a","status":"Running"})", ProxyModelError::invalidResponse(),
         "The 3D model service answered with something other than a model."},
        {"no JSON", 200, "<html>", ProxyModelError::invalidResponse(),
         "The 3D model service answered with something other than a model."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        answers = {{each.status, each.body}};
        const ProxyModelError error = failureOf(client().fetchJob("a"));
        EXPECT_EQ(error, each.error);
        EXPECT_EQ(error.message(), each.description);
    }
    // Unlike the progress of a job, a page number that is not whole makes the entire answer
    // invalid.
    answers = {{200, R"({"animations":[],"page":1.5,"per_page":20,"total":0})"}};
    EXPECT_EQ(failureOf(client().searchAnimations("jump", 1, std::nullopt)), ProxyModelError::invalidResponse());
    ProxyModelClient broken = client();
    // The call has to fail before it reaches the server: the queue is empty by now, and an
    // answered request would end as httpStatus(404).
    broken.baseURL = QStringLiteral("not a url");
    EXPECT_EQ(failureOf(broken.fetchJob("a")), ProxyModelError::invalidResponse());
}

// make() over the real proxy configuration of a signed-in or signed-out account.
class ProxyModelClientMakeTest : public testing::VoskBackendFixture {
protected:
    // The source belongs to the class and not to a client, so one left in place would carry this
    // test's proxy into the next.
    ~ProxyModelClientMakeTest() override { ProxyModelClient::setCredentialsSource({}); }

    void useProxy()
    {
        // The lambda holds its own share of the proxy. That capture lives in the closure and not
        // in the coroutine's frame, so the installed source has to outlast a task that is still
        // running.
        ProxyModelClient::setCredentialsSource([proxy = proxy]() -> QCoro::Task<ProxyModelClient::Credentials> {
            const VoskProxy::Gateway gateway = co_await proxy->currentConfigs();
            co_return ProxyModelClient::Credentials{gateway.baseURL, gateway.key};
        });
    }

    // Declared before the proxy, which is made from it.
    testing::ManualBootClock clock;
    std::shared_ptr<VoskProxy> proxy = VoskProxy::make(clock.source());
};

TEST_F(ProxyModelClientMakeTest, OnlyASignedOutAccountIsSignedOut)
{
    useProxy();
    EXPECT_EQ(testing::errorOf<ProxyModelError>(ProxyModelClient::make(std::nullopt)), ProxyModelError::signedOut());

    signIn();
    // The account is signed in and the configuration cannot be fetched. That must surface as some
    // other exception, since a ProxyModelError here could tell the user to sign in again.
    backend.setStandingAnswer("GET", "auth/configs", testsupport::FakeVoskBackend::Answer(503, "{}"));
    try {
        runTask(ProxyModelClient::make(std::nullopt));
        ADD_FAILURE() << "made a client";
    } catch (const ProxyModelError& error) {
        ADD_FAILURE() << "a service failure: " << error.what();
    } catch (const std::exception&) {
    }

    // The failure just before is not remembered: the same account now gets a client, with the
    // address and key taken from this answer and the mode from the argument.
    backend.setStandingAnswer("GET", "auth/configs",
                              testsupport::FakeVoskBackend::Answer(200, R"({"apiKey":"key-1","baseUrl":"https://gateway.test/v1"})"));
    const ProxyModelClient made = runTask(ProxyModelClient::make(QStringLiteral("fast")));
    EXPECT_EQ(made.baseURL, "https://gateway.test/v1");
    EXPECT_EQ(made.token, "key-1");
    EXPECT_EQ(made.mode, "fast");
}

TEST_F(ProxyModelClientMakeTest, ABuildWithoutABackendSaysSoInsteadOfAskingForASignIn)
{
    useProxy();
    // Nobody is signed in here either, so the missing backend has to be noticed before the account
    // is.
    const testing::ScopedBackendConfiguration noBackend(testing::withBackendAt(QString()));
    EXPECT_EQ(testing::errorOf<ProxyModelError>(ProxyModelClient::make(std::nullopt)), ProxyModelError::notInThisBuild());
}

} // namespace
} // namespace vosk
