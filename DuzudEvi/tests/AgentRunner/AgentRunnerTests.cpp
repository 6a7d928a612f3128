#include "AgentLoop/AgentLoopTesting.h"
#include "FakeOpenAIAuthServer.h"
#include "InMemoryKeychainBackend.h"
#include "ModelImages/HEIFTesting.h"
#include "Text/PdfFixture.h"

#include "AgentRunner/AgentRunner.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/FirstOutcome.h"
#include "Keychain/KeychainManager.h"

#include <QCoroFuture>

#include <QDir>
#include <thread>

using namespace agentlooptesting;
using testsupport::FakeOpenAIAuthServer;
using Reason = ResumableChatPauseReason;

namespace {

// Shaped to pass the runner's check for a plausible key, which "not-a-key" fails in another test.
const QString apiKey = QStringLiteral("sk-test-0123456789abcdefghij");

// Alike in kind and in what the person reads.
::testing::AssertionResult sameError(const std::optional<VidivError>& actual, const VidivError& expected)
{
    // A missing error is reported as a failed check, so callers may pass an optional without
    // testing it first.
    if (!actual)
        return ::testing::AssertionFailure() << "no error";
    // All three must match, but the failure text shows only the messages. Two equal texts there
    // mean that the kind or the detail differs.
    if (actual->kind() == expected.kind() && actual->message() == expected.message()
        && actual->detail() == expected.detail())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual->message().toStdString() << " instead of "
                                         << expected.message().toStdString();
}

// The runner over the fake model server: the ChatGPT backend, the OpenAI
// API and a hosted gateway all answer there; sign-in tokens come from a
// fake sign-in service, the API key from an in-memory keychain.
class AgentRunnerTest : public AgentLoopTest {
protected:
    AgentRunnerTest()
    {
        // Keeps the backend that was in use, which the destructor puts back.
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        ChatGPTAuthConfiguration configuration;
        configuration.issuer = authServer.issuer();
        configuration.clientID = FakeOpenAIAuthServer::clientID;
        configuration.chatGPTOrigin = origin();
        // Where the fake service's tokens name their account claims.
        configuration.openAIAPIOrigin = FakeOpenAIAuthServer::claimOrigin;
        ChatGPTAuth::setConfiguration(configuration);
        // Drops tokens left from before, so a test is signed in only if it calls signIn.
        ChatGPTAuth::resetTokenStoreForTesting();
        // Gives the runner its tool manager. Without this call a request ends with a configuration
        // error, as the test with an unconfigured runner shows.
        runner.configure(tools);
    }

    // Puts back the process-wide state, which would otherwise reach the next test running in the
    // same process.
    ~AgentRunnerTest() override
    {
        ChatGPTAuth::resetTokenStoreForTesting();
        ChatGPTAuth::setConfiguration({});
        KeychainManager::shared().setBackend(previousKeychain);
        Vidiv::setMaxToolRounds(std::nullopt);
    }

    QString origin() const { return server.baseURL(QString()); }

    bool logged(const QString& message) const
    {
        // Held in a local so that both iterators below come from the same list.
        const QList<testsupport::CapturedEvent> events = logger->events();
        return std::any_of(events.begin(), events.end(),
                           [&](const testsupport::CapturedEvent& event) { return event.message == message; });
    }

    // Takes tokens straight from the fake service and saves them after the ordinary parsing, so
    // signing in makes no request to the token endpoint and a later count there shows refreshes
    // alone.
    void signIn() { ChatGPTAuth::saveTokens(ChatGPTAuth::parseTokenResponse(authServer.issueTokens()), std::nullopt); }

    // The extra header is filed under the model name hosted-messages, so it belongs to that model
    // and not to the endpoint as a whole. A provider other than premium gets the free endpoint.
    void useHostedEndpoint(AIProvider provider, HostedModelEndpoint::Refresh refresh = {})
    {
        HostedModelEndpoint endpoint{server.baseURL(), QStringLiteral("hosted-key"),
                                     {{QStringLiteral("hosted-messages"), {{QStringLiteral("X-Model-Tier"), QStringLiteral("gold")}}}},
                                     std::move(refresh)};
        if (provider == AIProvider::premiumModels)
            AIProviderSettings::setPremiumModelsEndpoint(endpoint);
        else
            AIProviderSettings::setFreeModelsEndpoint(endpoint);
    }

    // Puts the model choice ahead of the profile, the reverse of processPrompt, because most tests
    // give no profile.
    std::shared_ptr<AgentRunHandle> start(AgentRequest request, std::optional<ModelChoice> choice,
                                          std::optional<AgentProfile> profile = std::nullopt)
    {
        return runner.processPrompt(std::move(request), std::move(profile), std::move(choice));
    }

    // Compares the whole error at once, and waits before it counts so that a second completion
    // would be seen.
    void expectPausedOnce(Reason reason, const QString& message)
    {
        ASSERT_TRUE(waitForCompletion());
        settle(100ms);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(sameError(requestError(), VidivError::requestPaused(reason, message)));
    }

    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    // Filled by the constructor and owned here until the destructor hands it back.
    std::shared_ptr<KeychainBackend> previousKeychain;
    FakeOpenAIAuthServer authServer;
    // Declared last and so destroyed first, while the fake sign-in service and the base fixture's
    // model server still exist.
    AgentRunner runner;
};

const ModelChoice chatGPTModel{AIProvider::openAI, QStringLiteral("gpt-6-sol")};
// Has to be the name under which useHostedEndpoint files its extra header, or that header would
// not be expected on the request.
const ModelChoice premiumModel{AIProvider::premiumModels, QStringLiteral("hosted-messages")};

} // namespace

// Each road reaches the model with its own credential and headers, and the
// request ends with the model's answer; afterwards neither the runner nor
// the handle holds anything of it.
TEST_F(AgentRunnerTest, EachProviderRoadSendsItsCredentialAndHeaders)
{
    // One road to a model. The headers are the ones that must be present with these values; others
    // on the request are not looked at.
    struct Case {
        const char* name;
        ModelChoice choice;
        std::function<void()> prepare;
        QString path;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    // The order matters: the cases share one fixture, and the API key case moves an origin that
    // the sign-in case needs for reading its tokens' claims.
    const QList<Case> cases{
        {"ChatGPT sign-in",
         chatGPTModel,
         [&] {
             AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);
             signIn();
         },
         FakeModelServer::route(AIProviderRequestFormat::openAIResponses, FakeModelServer::codexPrefix),
         {{"chatgpt-account-id", "account-1"}, {"originator", "tarnwick"}}},
        {"OpenAI API key",
         ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")),
         [&] {
             AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
             // Saved with blanks before and a newline after, while the expected header holds the
             // bare key, so the runner has to trim what it reads.
             keychain->putItem(AIProviderSettings::apiKeyService, AIProviderSettings::openAIAPIKeyAccount,
                               "  " + apiKey.toUtf8() + "\n");
             // Starts from the present configuration and changes one field, so the other origins
             // still point at the fakes.
             ChatGPTAuthConfiguration configuration = ChatGPTAuth::configuration();
             configuration.openAIAPIOrigin = origin();
             ChatGPTAuth::setConfiguration(configuration);
         },
         FakeModelServer::route(AIProviderRequestFormat::openAIResponses),
         {{"authorization", "Bearer " + apiKey.toUtf8()}}},
        {"hosted endpoint", premiumModel, [&] { useHostedEndpoint(AIProvider::premiumModels); },
         FakeModelServer::route(messagesFormat),
         {{"x-api-key", "hosted-key"}, {"x-model-tier", "gold"}}},
    };
    for (const Case& road : cases) {
        SCOPED_TRACE(road.name);
        completions = 0;
        road.prepare();
        // Requests add up over the cases, so each one is measured from the number before it.
        const qsizetype before = server.requests().size();
        // The answer's format follows from the path: one containing "messages" gets the messages
        // format, the others the Responses format. Small pieces of 7 make the client put events
        // together across chunk borders.
        server.script(road.path, ScriptedAnswer::streamInChunks(
                                     FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(
                                         road.path.contains(QStringLiteral("messages")) ? messagesFormat
                                                                                        : AIProviderRequestFormat::openAIResponses,
                                         QStringLiteral("Done."))),
                                     7));
        const auto handle = start(request(), road.choice);
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(finalResponse().message, QStringLiteral("Done."));
        ASSERT_EQ(server.requests().size(), before + 1);
        const testsupport::HttpRequest sent = server.requests().back();
        EXPECT_EQ(sent.path, road.path);
        for (const auto& [name, value] : road.headers)
            EXPECT_EQ(sent.header(name), value) << name.toStdString();
        const Json body = JsonText::parse(sent.body);
        EXPECT_EQ(body["model"], road.choice.model.toStdString());
        // Searched in the whole body, because the two formats keep the prompt in different places.
        EXPECT_NE(body.dump().find("Fix the title"), std::string::npos);
        // The completion can come before the runner has dropped its own records, so the two checks
        // below wait a moment.
        settle(50ms);
        EXPECT_TRUE(runner.activeTraceIDs().isEmpty());
        EXPECT_FALSE(handle->holdsTaskOrLoop());
    }
    if (const auto token = ChatGPTAuth::storedTokens()) {
        // The first request of all is the sign-in case's, since that case runs first and the list
        // is not cleared.
        EXPECT_EQ(server.requests().front().header("authorization"), "Bearer " + token->accessToken.toUtf8());
    }
}

// What the person reads when a provider cannot be reached, and that nothing
// is sent to any model then.
TEST_F(AgentRunnerTest, AProviderThatCannotBeReachedEndsTheRequestWithItsText)
{
    // A state in which no model can be reached, with the exact text that the person must be shown.
    struct Case {
        const char* name;
        ModelChoice choice;
        std::function<void()> prepare;
        QString message;
    };
    const QList<Case> cases{
        {"no key", ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")),
         [&] {
             AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
             // A key made only of spaces counts as none, so the person is asked to add one and not
             // to check it.
             keychain->putItem(AIProviderSettings::apiKeyService, AIProviderSettings::openAIAPIKeyAccount, "   ");
         },
         QStringLiteral("Add your OpenAI API key in Accounts to start coding.")},
        {"implausible key", ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")),
         [&] {
             AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
             // A key is there but does not look like one, which has a text of its own.
             keychain->putItem(AIProviderSettings::apiKeyService, AIProviderSettings::openAIAPIKeyAccount, "not-a-key");
         },
         QStringLiteral("The OpenAI API key in Accounts does not look valid. Check it and try again.")},
        {"a saved key the keyring keeps locked", ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")),
         [&] {
             AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::apiKey);
             keychain->putItem(AIProviderSettings::apiKeyService, AIProviderSettings::openAIAPIKeyAccount,
                               "sk-saved-before-the-keyring-locked-0123");
             // Locked after the key was saved, so the key exists but cannot be read. The text must
             // then speak of unlocking, not of a missing key.
             keychain->lock();
         },
         QStringLiteral("The keyring is locked, so your saved OpenAI API key can't be read. Unlock it in Accounts.")},
        {"premium without endpoint", premiumModel, [] { AIProviderSettings::setPremiumModelsEndpoint(std::nullopt); },
         QStringLiteral("Premium models are not available right now. Pick another model to keep coding.")},
        {"free without endpoint", ModelChoice(AIProvider::freeModels, QStringLiteral("hosted-chat")),
         [] { AIProviderSettings::setFreeModelsEndpoint(std::nullopt); },
         QStringLiteral("Free models are not available in this build. Pick another model to keep coding.")},
    };
    // No answers are scripted in this test, and the check for an empty request list at the end
    // covers every case in it.
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.name);
        completions = 0;
        failure.prepare();
        start(request(), failure.choice);
        ASSERT_TRUE(waitForCompletion());
        EXPECT_TRUE(sameError(requestError(), VidivError::serviceError(failure.message)));
    }
    // Not signed in: the sign-in's own failure, as a service error.
    completions = 0;
    // No tokens were saved in this test and the constructor emptied the store, so the choice of
    // sign-in alone leads to the failure.
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);
    start(request(), chatGPTModel);
    ASSERT_TRUE(waitForCompletion());
    // Only the kind is compared, because the wording comes from the sign-in and not from the
    // runner.
    EXPECT_EQ(requestError().kind(), VidivError::serviceError(QString()).kind());
    EXPECT_TRUE(logged(QStringLiteral("ChatGPT credentials unavailable")));

    settle(50ms);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(runner.activeTraceIDs().isEmpty());
}

TEST_F(AgentRunnerTest, WithoutToolManagerOrProjectFolderNothingIsResolved)
{
    // Deliberately never given a tool manager.
    AgentRunner unconfigured;
    int early = 0;
    AgentRequest first = request();
    first.completion = [&](AgentRequestOutcome result) {
        ++early;
        // get throws if the outcome is an answer and not an error, so a wrong kind of ending fails
        // the test as well.
        EXPECT_TRUE(sameError(std::get<VidivError>(result), VidivError::configurationError()));
    };
    unconfigured.processPrompt(std::move(first), std::nullopt, premiumModel);
    // Checked with no wait in between: the completion has to run before processPrompt returns.
    EXPECT_EQ(early, 1);

    // The folder is gone: the request fails before any configuration is resolved.
    AgentRequest gone = request();
    // A path below the project that was never created, so the scope resolves but its folder does
    // not exist.
    const QString missing = project.path() + QStringLiteral("/deleted");
    gone.scopeProvider = [missing]() -> QCoro::Task<AgentScope> { co_return AgentScope(missing); };
    // Serves as a probe. With no endpoint, resolving the configuration would log a message, and
    // the last line checks that it is absent, which shows that the folder was checked first.
    AIProviderSettings::setPremiumModelsEndpoint(std::nullopt);
    start(std::move(gone), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_TRUE(sameError(requestError(), VidivError::projectNotFound()));
    EXPECT_FALSE(logged(QStringLiteral("Premium Models selected without a hosted endpoint")));
}

TEST_F(AgentRunnerTest, ARequestWithoutPromptIsLoggedAsAFormContinuation)
{
    // Without an endpoint the request ends quickly with an error; the breadcrumb must have been
    // left by then all the same.
    AIProviderSettings::setPremiumModelsEndpoint(std::nullopt);
    const auto handle = start(request(QString()), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    const QList<testsupport::CapturedBreadcrumb> crumbs = logger->breadcrumbs();
    ASSERT_EQ(crumbs.size(), 1);
    EXPECT_EQ(crumbs[0].message, QStringLiteral("Provider API request initiated"));
    EXPECT_EQ(crumbs[0].category, QStringLiteral("provider_api"));
    EXPECT_EQ(crumbs[0].fields->value(QStringLiteral("prompt_length")).toLongLong(), 0);
    EXPECT_TRUE(crumbs[0].fields->value(QStringLiteral("is_form_continuation")).toBool());
    // The trace ID is made by the runner, so only its length of eight characters can be checked.
    EXPECT_EQ(crumbs[0].fields->value(QStringLiteral("trace_id")).toString().size(), 8);
}

// A stop while the request is still starting (its scope is being asked) is
// never lost: it ends the request once with the stop's reason and message,
// and nothing reaches the model.
TEST_F(AgentRunnerTest, AStopWhileStartingEndsTheRequestOnceAndSendsNothing)
{
    // The endpoint works, so if nothing is sent it is because of the stop and not for want of a
    // provider.
    useHostedEndpoint(AIProvider::premiumModels);
    for (const bool fromAnotherThread : {false, true}) {
        SCOPED_TRACE(fromAnotherThread ? "from another thread" : "on the runner's thread");
        completions = 0;
        // Holds the scope back until the test settles it, which keeps the request in its starting
        // phase for as long as needed.
        auto release = std::make_shared<FirstOutcome<void>>();
        AgentRequest waiting = request();
        const QString root = project.path();
        waiting.scopeProvider = [root, gate = release->future()]() -> QCoro::Task<AgentScope> {
            co_await gate;
            co_return AgentScope(root);
        };
        const auto handle = start(std::move(waiting), premiumModel);
        // Lets the request get as far as asking for its scope before the stop is given.
        settle(50ms);
        const auto stop = [&] { handle->cancel(Reason::manuallyPaused, QStringLiteral("Paused by you.")); };
        if (fromAnotherThread)
            std::thread(stop).join();
        else
            stop();
        // Comes after the stop, so the request gets its scope and could go on; it has to notice
        // the stop and end instead.
        release->settle();
        expectPausedOnce(Reason::manuallyPaused, QStringLiteral("Paused by you."));
        EXPECT_TRUE(server.requests().isEmpty());
        // A handle that still held a task or loop would keep parts of the finished request alive.
        EXPECT_FALSE(handle->holdsTaskOrLoop());
    }
}

// A stop after the loop started reaches it; a stop after the end only
// records reason and message.
TEST_F(AgentRunnerTest, AStopReachesTheRunningLoopAndLaterStopsChangeNothing)
{
    useHostedEndpoint(AIProvider::premiumModels);
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    const auto handle = start(request(), premiumModel);
    // The request at the server shows that the loop is running, so this stop goes to a live loop
    // and not to one still to come.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(runner.activeTraceIDs().size(), 1);
    handle->cancel(Reason::backgroundTaskExpired, QStringLiteral("Time ran out."));
    expectPausedOnce(Reason::backgroundTaskExpired, QStringLiteral("Time ran out."));
    EXPECT_TRUE(runner.activeTraceIDs().isEmpty());
    // Given after the request has ended: it may neither complete the request again nor send
    // anything.
    handle->cancel(Reason::manuallyPaused, QStringLiteral("Again."));
    settle(100ms);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(server.requests().size(), 1);
}

// A request paused after a round of tools resumes from its last checkpoint
// through a new request, which goes on with the tools' results.
TEST_F(AgentRunnerTest, APausedRequestResumesFromItsCheckpoint)
{
    useHostedEndpoint(AIProvider::premiumModels);
    // The first round asks for a tool and the second hangs, so the pause comes when the tool's
    // result is already part of the conversation.
    scriptToolCall(messagesFormat, QStringLiteral("call_1"), QStringLiteral("read_file"), R"({"file_path":"README.md"})");
    server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    const auto handle = start(request(), premiumModel);
    // Waits for a checkpoint as well as the second request, because the resumed request is built
    // from the last one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 2 && !checkpoints.empty(); }));
    handle->cancel(Reason::manuallyPaused, QStringLiteral("Paused by you."));
    expectPausedOnce(Reason::manuallyPaused, QStringLiteral("Paused by you."));

    completions = 0;
    scriptText(messagesFormat, QStringLiteral("Done."));
    // A new request with its own completion; only the checkpoint links it to the paused one.
    AgentRequest resumed = request();
    resumed.checkpoint = checkpoints.back();
    start(std::move(resumed), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, QStringLiteral("Done."));
    // Two requests from before the pause and one from the resumed request. A fourth would mean
    // that the finished tool round had been run again.
    ASSERT_EQ(server.requests().size(), 3);
    // Parsing and dumping again gives a fixed spacing, which the search for the key and value
    // below depends on.
    const std::string body = JsonText::parse(server.requests().back().body).dump();
    EXPECT_NE(body.find("\"tool_use_id\":\"call_1\""), std::string::npos) << body;
}

// A refused key makes the loop ask the hosted endpoint for a new one, which
// later requests start with.
TEST_F(AgentRunnerTest, AHostedRefreshServesTheRetryAndTheNextRequest)
{
    // Shared and atomic because the refresh callback is kept in the provider settings, beyond the
    // reach of this test's locals.
    auto refreshes = std::make_shared<std::atomic<int>>(0);
    const QString baseURL = server.baseURL();
    useHostedEndpoint(AIProvider::premiumModels, [refreshes, baseURL]() -> QCoro::Task<HostedModelEndpoint> {
        ++*refreshes;
        // Returns a different key from the first one, so the header shows which of the two a
        // request used.
        co_return HostedModelEndpoint{baseURL, QStringLiteral("hosted-key-2"), {}, {}};
    });
    server.script(FakeModelServer::route(messagesFormat),
                  ScriptedAnswer::json(401, R"({"error":{"type":"authentication_error","message":"bad key"}})"));
    scriptText(messagesFormat, QStringLiteral("Done."));
    start(request(), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, QStringLiteral("Done."));
    // One refusal leads to one refresh, not to one for each later request.
    EXPECT_EQ(refreshes->load(), 1);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].header("x-api-key"), "hosted-key-2");

    completions = 0;
    // The endpoint is not set again before this second request, so the new key can only come from
    // the refresh having been kept.
    scriptText(messagesFormat, QStringLiteral("Again."));
    start(request(), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(server.requests().back().header("x-api-key"), "hosted-key-2");
}

// A refused ChatGPT access token is refreshed once, naming the refused
// token, and the retry carries the new one.
TEST_F(AgentRunnerTest, ARefusedChatGPTTokenIsRefreshedForTheRetry)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);
    signIn();
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIResponses, FakeModelServer::codexPrefix);
    // Refuses the first request whatever token it carries; the answer scripted next serves the
    // retry.
    server.script(path, ScriptedAnswer::json(401, R"({"error":{"message":"token expired"}})"));
    server.script(path, ScriptedAnswer::streamInChunks(
                            FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(
                                AIProviderRequestFormat::openAIResponses, QStringLiteral("Done."))),
                            7));
    start(request(), chatGPTModel);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, QStringLiteral("Done."));
    ASSERT_EQ(server.requests().size(), 2);
    const QByteArray refused = server.requests()[0].header("authorization");
    const QByteArray retried = server.requests()[1].header("authorization");
    EXPECT_NE(refused, retried);
    // Compares the retry with the stored token, which shows that the refreshed token was saved and
    // not just used for this one request.
    EXPECT_EQ(retried, "Bearer " + ChatGPTAuth::storedTokens()->accessToken.toUtf8());
    // signIn does not call the token endpoint, so the single call is the refresh.
    EXPECT_EQ(authServer.requests(FakeOpenAIAuthServer::tokenPath).size(), 1);
}

// A profile's own model runs with the key and headers resolved for the
// chosen one; a profile allowing no rounds still gets one.
TEST_F(AgentRunnerTest, AProfileModelRunsWithTheConfigurationOfTheChosenOne)
{
    useHostedEndpoint(AIProvider::premiumModels);
    // Lists the profile's model next to the chosen one, so both are known by name and format when
    // the runner replaces one with the other.
    AIProviderSettings::setPremiumModelCatalog(HostedModelCatalog(
        {HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"),
                     AIProviderRequestFormat::anthropicMessages, std::optional<qint64>(200000), false},
         HostedModel{QStringLiteral("profile-model"), QStringLiteral("Profile Model"),
                     AIProviderRequestFormat::anthropicMessages, std::optional<qint64>(200000), false}},
        std::nullopt));
    scriptText(messagesFormat, QStringLiteral("Done."));
    // The 0 is the number of rounds the profile allows. Taken literally, no request would be sent,
    // so the single request below shows that one round is still given.
    const AgentProfile profile(QStringLiteral("helper"), QStringLiteral("You help."), std::nullopt,
                               AgentProfile::ModelPolicy::model(QStringLiteral("profile-model")), 0,
                               AgentProfile::SystemPromptMode::hostThenOwn, {});
    start(request(), premiumModel, profile);
    ASSERT_TRUE(waitForCompletion());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(JsonText::parse(server.requests().front().body)["model"], "profile-model");
    // The key is that of the endpoint chosen by premiumModel, although the body names the
    // profile's model.
    EXPECT_EQ(server.requests().front().header("x-api-key"), "hosted-key");
}

// The project's README and agent instructions reach the model with the prompt.
TEST_F(AgentRunnerTest, TheProjectContextAndInstructionFilesAreSent)
{
    project.writeFile(QStringLiteral("README.md"), "# Orbit\nA tiny physics toy.\n");
    // Each of the two files holds a sentence that occurs nowhere else, so finding both in the body
    // shows that both were read.
    project.writeFile(QStringLiteral("AGENTS.md"), "Always run the tests with make check.\n");
    useHostedEndpoint(AIProvider::premiumModels);
    scriptText(messagesFormat, QStringLiteral("Done."));
    AgentRequest anywhere = request();
    const QString root = project.path();
    // Asks for the scope of the same project, but with arguments of its own in place of the
    // fixture's default scope.
    anywhere.scopeProvider = [root]() -> QCoro::Task<AgentScope> {
        co_return AgentScope(root, {}, std::nullopt, true);
    };
    start(std::move(anywhere), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    ASSERT_EQ(server.requests().size(), 1);
    const std::string body = JsonText::parse(server.requests().front().body).dump();
    EXPECT_NE(body.find("A tiny physics toy."), std::string::npos);
    EXPECT_NE(body.find("Always run the tests with make check."), std::string::npos) << body;
}

// A HEIC photo attached to the prompt reaches the model as a picture it reads.
TEST_F(AgentRunnerTest, AHEICAttachmentReachesTheModelAsAnImage)
{
    QImage photo(64, 48, QImage::Format_RGB888);
    photo.fill(QColor(30, 200, 40));
    const QByteArray heic = heiftesting::heic(photo);
    // Fatal, because without an encoded photo the rest of the test would have nothing to send.
    ASSERT_FALSE(heic.isEmpty());
    useHostedEndpoint(AIProvider::premiumModels);
    AIProviderSettings::setPremiumModelCatalog(HostedModelCatalog(
        {HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"),
                     AIProviderRequestFormat::anthropicMessages, std::optional<qint64>(200000), true}},
        std::nullopt));
    scriptText(messagesFormat, QStringLiteral("A green picture."));
    AgentRequest withPhoto = request(QStringLiteral("What colour is this?"));
    withPhoto.attachments = {MessageAttachment::image(heic)};
    start(std::move(withPhoto), premiumModel);
    ASSERT_TRUE(waitForCompletion());
    ASSERT_EQ(server.requests().size(), 1);
    const Json body = JsonText::parse(server.requests().front().body);
    // Stays empty if no block is an image, which the check after the loop reports together with
    // the body.
    std::optional<Json> image;
    for (const Json& block : body["messages"][0]["content"])
        if (block["type"] == "image")
            image = block;
    ASSERT_TRUE(image) << body.dump();
    // HEIC went in and PNG must come out, so the picture was converted on its way to the model.
    EXPECT_EQ((*image)["source"]["media_type"], "image/png");
    QImage received;
    // Decodes the data as a receiver would, which shows that the type named above fits a picture
    // that can be opened.
    ASSERT_TRUE(received.loadFromData(
        QByteArray::fromBase64(QByteArray::fromStdString((*image)["source"]["data"].get<std::string>()))));
    EXPECT_EQ(received.size(), QSize(64, 48));
    // The pixel in the middle was filled with green 200. A distance of 8 is allowed because
    // encoding the photo may shift colours slightly.
    EXPECT_NEAR(received.pixelColor(32, 24).green(), 200, 8);
}

// A PDF attached to the prompt reaches the ChatGPT backend, which takes no
// files, as the document's text.
TEST_F(AgentRunnerTest, APDFAttachmentReachesTheChatGPTBackendAsText)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(OpenAIAuthMode::chatGPT);
    signIn();
    const QString path = FakeModelServer::route(AIProviderRequestFormat::openAIResponses, FakeModelServer::codexPrefix);
    server.script(path, ScriptedAnswer::streamInChunks(
                            FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(
                                AIProviderRequestFormat::openAIResponses, QStringLiteral("Read it."))),
                            7));
    AgentRequest withDocument = request(QStringLiteral("Summarise the notes."));
    // Two pages with a sentence each, so the checks below can tell a document read in full from
    // one cut after its first page.
    withDocument.attachments = {MessageAttachment::document(
        pdffixture::document({QStringLiteral("Orbit notes page one"), QStringLiteral("Gravity is tuned on page two")}),
        QStringLiteral("application/pdf"))};
    start(std::move(withDocument), chatGPTModel);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, QStringLiteral("Read it."));
    ASSERT_EQ(server.requests().size(), 1);
    const std::string body = JsonText::parse(server.requests().front().body).dump();
    // The quotes are searched with backslashes because the tag stands inside a JSON string, where
    // dump escapes them.
    EXPECT_NE(body.find("<attached_document mime_type=\\\"application/pdf\\\">"), std::string::npos) << body;
    EXPECT_NE(body.find("Orbit notes page one"), std::string::npos);
    EXPECT_NE(body.find("Gravity is tuned on page two"), std::string::npos);
    // input_file is how the Responses format attaches a file, and this backend must be sent none.
    EXPECT_EQ(body.find("input_file"), std::string::npos);
}

namespace {

// One prompt and one answer, which is enough for a compaction to have something to summarise.
std::vector<ConversationEntry> shortHistory()
{
    return {ConversationEntry::userPrompt(QStringLiteral("Make the ball bounce."), Date::now(), {}),
            ConversationEntry::agentResponse(QStringLiteral("It bounces now."), Date::now(), std::nullopt, {})};
}

// How a compaction ended. By the time finished is true, exactly one of the result, the error and
// the early cancel flag has been set.
struct Compaction {
    bool finished = false;
    std::optional<CompactionResult> result;
    std::optional<VidivError> error;
    // Kept apart from the error because a stop before the run arrives as a different exception,
    // one that carries no text.
    bool cancelledBeforeTheRun = false;
};

// Runs on its own once called, since the tests drop the returned task and poll the shared record
// instead. The parameters are taken by value so that they live in the coroutine; the runner is
// only pointed to and must outlive it.
QCoro::Task<> compactInto(AgentRunner* runner, std::vector<ConversationEntry> history, QString root,
                          CancellationToken cancellation, std::shared_ptr<Compaction> compaction)
{
    try {
        compaction->result = co_await runner->compactConversation(std::move(history), AgentScope(root), std::nullopt,
                                                                  QStringLiteral("the physics"), premiumModel,
                                                                  cancellation);
    } catch (const VidivError& error) {
        compaction->error = error;
    } catch (const CancelledError&) {
        compaction->cancelledBeforeTheRun = true;
    }
    // Set last, so whoever sees it also sees the outcome. An exception of another type would skip
    // it, and the waiting test would run into its time limit.
    compaction->finished = true;
}

} // namespace

TEST_F(AgentRunnerTest, CompactionOnRequestSummarisesWithTheChosenModel)
{
    useHostedEndpoint(AIProvider::premiumModels);
    scriptText(messagesFormat, QStringLiteral("Handover: the ball bounces."));
    auto compaction = std::make_shared<Compaction>();
    compactInto(&runner, shortHistory(), project.path(), CancellationToken(), compaction);
    // Waits for the coroutine, which goes on only while events are being processed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return compaction->finished; }));
    ASSERT_TRUE(compaction->result) << compaction->error->message().toStdString();
    EXPECT_EQ(compaction->result->summary, QStringLiteral("Handover: the ball bounces."));
    ASSERT_EQ(server.requests().size(), 1);
    const Json body = JsonText::parse(server.requests().front().body);
    // The summary is allowed as many tokens as the runner's own limit.
    EXPECT_EQ(body["max_tokens"], AgentRunner::maxApiTokens);
    // The focus given to the compaction has to reach the model along with the conversation itself.
    EXPECT_NE(body.dump().find("the physics"), std::string::npos);
    EXPECT_NE(body.dump().find("Make the ball bounce."), std::string::npos);
    settle(50ms);
    EXPECT_TRUE(runner.activeTraceIDs().isEmpty());
}

TEST_F(AgentRunnerTest, CompactionWithNothingToSummariseOrStoppedEndsAsSaid)
{
    // With no endpoint, resolving the provider would log a message. Its absence below shows that
    // the empty history was noticed first.
    AIProviderSettings::setPremiumModelsEndpoint(std::nullopt);
    auto empty = std::make_shared<Compaction>();
    compactInto(&runner, {}, project.path(), CancellationToken(), empty);
    ASSERT_TRUE(testsupport::waitUntil([&] { return empty->finished; }));
    EXPECT_TRUE(sameError(empty->error, VidivError::serviceError(QStringLiteral("There is nothing to compact yet."))));
    EXPECT_FALSE(logged(QStringLiteral("Premium Models selected without a hosted endpoint")));

    // Stopped while the model writes, and stopped before the run began: both
    // end as a pause, and nothing is left running.
    useHostedEndpoint(AIProvider::premiumModels);
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "stopped before the run" : "stopped while the model writes");
        server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
        // A token for each run, so that the stop of one run does not reach the next.
        CancellationToken cancellation;
        auto stopped = std::make_shared<Compaction>();
        // The two runs share the server's list, so the second is measured from where the first
        // left it.
        const qsizetype before = server.requests().size();
        if (early)
            cancellation.cancel();
        compactInto(&runner, shortHistory(), project.path(), cancellation, stopped);
        if (!early) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == before + 1; }));
            // A copy of the token is cancelled on another thread and the compaction still stops,
            // so copies share one state.
            std::thread([cancellation] { cancellation.cancel(); }).join();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return stopped->finished; }));
        if (early) {
            // Stopped before it began, the compaction throws CancelledError and sends nothing.
            EXPECT_TRUE(stopped->cancelledBeforeTheRun);
            EXPECT_EQ(server.requests().size(), before);
        } else {
            // Stopped while the model writes, it ends with the ordinary pause error, whose reason
            // and text come from the compaction and not from the caller.
            EXPECT_TRUE(sameError(stopped->error, VidivError::requestPaused(Reason::requestCancelled,
                                                                             QStringLiteral("Compaction cancelled."))));
        }
        settle(50ms);
        EXPECT_TRUE(runner.activeTraceIDs().isEmpty());
    }
}

// Many requests started and stopped from several threads at once: each ends
// exactly once, and nothing of them is kept: no loop (each holds the tool
// manager) and no request's callbacks.
TEST_F(AgentRunnerTest, ManyRequestsStartedAndStoppedFromSeveralThreadsEachEndOnce)
{
    useHostedEndpoint(AIProvider::premiumModels);
    // A standing answer serves any number of requests. How many get as far as the server depends
    // on when their stops arrive, so a fixed script would not fit.
    server.setStandingAnswer(FakeModelServer::route(messagesFormat),
                             ScriptedAnswer::streamInChunks(FakeModelServer::eventStreamBody(
                                                                FakeModelServer::textAnswerEvents(messagesFormat,
                                                                                                  QStringLiteral("Done."))),
                                                            5));
    // Taken before the first request. Each loop holds the tool manager, so a return to this count
    // later shows that every loop is gone.
    const long toolManagerOwners = tools.use_count();
    // A copy goes into each request's completion, so its use count tells how many of those
    // callbacks still exist.
    auto callbackState = std::make_shared<int>(0);
    constexpr int requestCount = 40;
    // Built at full size, because atomics can be neither copied nor moved and the callbacks keep a
    // reference to the vector.
    std::vector<std::atomic<int>> ends(requestCount);
    std::vector<std::shared_ptr<AgentRunHandle>> handles(requestCount);
    std::mutex handlesLock;
    // Each caller takes every fourth index from its own start: 1 gives 1, 5, 9 and so on up to 37.
    // Four callers thus cover all 40 requests, ten each, without overlap.
    const auto startAndStop = [&](int first) {
        for (int index = first; index < requestCount; index += 4) {
            AgentRequest each = request();
            each.completion = [&ends, index, callbackState](AgentRequestOutcome) { ++ends[size_t(index)]; };
            auto handle = runner.processPrompt(std::move(each), std::nullopt, premiumModel);
            // Stops the requests whose index is not a multiple of three, 26 of the 40, right after
            // the start, so stops meet requests at an early stage while the other 14 run to their
            // answer.
            if (index % 3 != 0)
                handle->cancel(Reason::manuallyPaused, QStringLiteral("Stopped."));
            // Taken only for storing the handle, so starting and stopping stay free to overlap
            // between the threads.
            std::scoped_lock lock(handlesLock);
            handles[size_t(index)] = std::move(handle);
        }
    };
    std::vector<std::thread> threads;
    for (int first = 0; first < 3; ++first)
        threads.emplace_back(startAndStop, first);
    // The test's own thread is the fourth caller, so starts from the thread that owns the runner
    // mix with starts from others.
    startAndStop(3);
    for (std::thread& thread : threads)
        thread.join();
    const auto allEnded = [&] {
        // Accepts more than one ending, so that a doubled one gets past the wait and is reported
        // with its index below.
        return std::all_of(ends.begin(), ends.end(), [](const std::atomic<int>& count) { return count.load() >= 1; });
    };
    ASSERT_TRUE(testsupport::waitUntil(allEnded));
    // Time for late second endings to arrive before the exact count is checked.
    settle(200ms);
    for (int index = 0; index < requestCount; ++index)
        EXPECT_EQ(ends[size_t(index)].load(), 1) << "request " << index;
    EXPECT_TRUE(runner.activeTraceIDs().isEmpty());
    // Polled, because a loop may be let go a little after its request has ended.
    EXPECT_TRUE(testsupport::waitUntil([&] { return tools.use_count() == toolManagerOwners; }))
        << tools.use_count() - toolManagerOwners << " loops left";
    // The handles go first, so the count that follows covers only what others still keep.
    handles.clear();
    // The one owner left is the local variable. startAndStop captures it by reference and adds
    // none.
    EXPECT_EQ(callbackState.use_count(), 1);
}

TEST_F(AgentRunnerTest, StatusTextsComeFromTheLibraryOrElseTheToolManager)
{
    AgentTool read;
    read.name = QStringLiteral("read_file");
    read.parameters = {{"file_path", "src/main.c"}};
    // Only the presence of a text is checked for this tool, not its wording.
    EXPECT_TRUE(runner.statusText(read, false).has_value());
    AgentTool own;
    // A name that the library has no text for, so the answer has to be the tool manager's own.
    own.name = QStringLiteral("xcode_build");
    EXPECT_EQ(runner.statusText(own, false), tools->statusText(own, false));
}
