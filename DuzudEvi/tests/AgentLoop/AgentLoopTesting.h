/*
 * Wires a loop to recorders and a local server so that a test can read everything a request did
 * from the fixture's members. settingsFor points the loop at the server and the tool manager, and
 * request() supplies callbacks that write into the recorders. A test scripts its answers, makes
 * the loop, calls processRequest, runs the event loop through waitForCompletion and then reads the
 * outcome. The model catalogues are shared by the whole process, so they are installed before each
 * test and reset after it.
 */
#pragma once

// A fixture for the agent loop's end-to-end suites: a fake model server on
// loopback, a project folder as the request's scope, a scripted tool
// manager, captured logs and checkpoints, and the request's one outcome.

#include "CapturingLogger.h"
#include "FakeModelServer.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"
#include "TestToolManager.h"

#include "AgentLoop/AgentLoop.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Json/JsonText.h"
#include "ProviderTransport/ReasoningSummaries.h"
#include "Providers/HostedModelCatalog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace agentlooptesting {

using namespace duzudevi;
using namespace std::chrono_literals;

inline constexpr auto messagesFormat = AIProviderRequestFormat::anthropicMessages;

// Runs the event loop for a while, so a late step of an ended request would show.
inline void settle(std::chrono::milliseconds duration = 400ms)
{
    // The condition is never met, so each call takes the full duration.
    testsupport::waitUntil([] { return false; }, duration);
}
using testsupport::FakeModelServer;
using testsupport::ScriptedAnswer;
using testsupport::ServerSentEvent;

// The provider and model through which a loop speaks a wire format.
struct FormatRoute {
    AIProviderRequestFormat format;
    AIProvider provider;
    QString model;
};

// The hosted model names must match the catalogue entries that AgentLoopTest installs, because
// those entries give the models their format. The model for openAIResponses has no entry there.
inline FormatRoute routeFor(AIProviderRequestFormat format)
{
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages:
        return {format, AIProvider::premiumModels, QStringLiteral("hosted-messages")};
    case AIProviderRequestFormat::openAIChatCompletions:
        return {format, AIProvider::freeModels, QStringLiteral("hosted-chat")};
    // Leaves the switch for the return below it, so the function returns a value on every path
    // while the compiler can still warn about a format without a case.
    case AIProviderRequestFormat::openAIResponses:
        break;
    }
    return {format, AIProvider::openAI, QStringLiteral("gpt-test")};
}

inline std::string formatName(AIProviderRequestFormat format)
{
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages:
        return "anthropicMessages";
    case AIProviderRequestFormat::openAIChatCompletions:
        return "openAIChatCompletions";
    case AIProviderRequestFormat::openAIResponses:
        break;
    }
    return "openAIResponses";
}

class AgentLoopTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the scoped user defaults are already in place when the
    // catalogues are set. The 200000 tokens of the first model matter: compaction tests start a
    // request at 190000 to get close to them.
    AgentLoopTest()
    {
        // The hosted models speak the format their catalogue entry names.
        AIProviderSettings::setPremiumModelCatalog(HostedModelCatalog(
            {HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"),
                         AIProviderRequestFormat::anthropicMessages, std::optional<qint64>(200000), false}},
            std::nullopt));
        AIProviderSettings::setFreeModelCatalog(HostedModelCatalog(
            {HostedModel{QStringLiteral("hosted-chat"), QStringLiteral("Hosted Chat"),
                         AIProviderRequestFormat::openAIChatCompletions, std::optional<qint64>(100000), false}},
            std::nullopt));
        ReasoningSummaries::resetForTesting();
    }

    ~AgentLoopTest() override
    {
        // Must come first. Destroying a loop in mid-request calls its completion, which writes to
        // completions and outcome. Those are declared after loop and would already be gone if the
        // loop were left to the implicit member destruction.
        loop.reset();
        AIProviderSettings::resetForTesting();
        ReasoningSummaries::resetForTesting();
    }

    // Takes tools as it is at the time of the call. A test that swaps the manager has to do so
    // before this.
    AgentLoopSettings settingsFor(AIProviderRequestFormat format) const
    {
        const FormatRoute route = routeFor(format);
        AgentLoopSettings settings;
        settings.baseURL = server.baseURL();
        settings.apiKey = QStringLiteral("key-1");
        settings.maxApiTokens = 4096;
        settings.model = route.model;
        settings.provider = route.provider;
        settings.maxToolRoundsLimit = 10;
        settings.baseSystemPrompt = QStringLiteral("Base prompt.");
        settings.toolManager = tools;
        settings.traceID = QStringLiteral("trace-1");
        // Short silences so the stall tests end quickly.
        settings.session.requestTimeout = 2s;
        return settings;
    }

    AgentLoop& makeLoop(AIProviderRequestFormat format)
    {
        return makeLoop(settingsFor(format));
    }

    // Replacing the loop destroys the previous one, which ends a request still running on it. The
    // returned reference is valid until the next call or until loop is reset.
    AgentLoop& makeLoop(AgentLoopSettings settings)
    {
        loop = std::make_unique<AgentLoop>(std::move(settings));
        return *loop;
    }

    // A request in the project folder that records what it is handed.
    AgentRequest request(const QString& prompt = QStringLiteral("Fix the title"))
    {
        AgentRequest request;
        request.prompt = prompt;
        const QString root = project.path();
        // root is captured by value, so the callback doesn't read the fixture when the loop asks
        // for the scope.
        request.scopeProvider = [root]() -> QCoro::Task<AgentScope> { co_return AgentScope(root); };
        request.conversationID = QStringLiteral("conversation-1");
        request.onCheckpoint = [this](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
            checkpoints.push_back(std::move(checkpoint));
            co_return;
        };
        request.onThinkingUpdate = [this](qint64 round, const QString& text) {
            thinkingUpdates.push_back({round, text});
        };
        request.completion = [this](AgentRequestOutcome result) {
            // Counted rather than flagged, so a test can see a completion that comes twice.
            // outcome keeps the latest.
            ++completions;
            outcome = std::move(result);
        };
        return request;
    }

    void scriptEvents(AIProviderRequestFormat format, const QList<ServerSentEvent>& events)
    {
        // Chunks of 7 cut through the events and their JSON, so the loop has to put them together
        // again.
        server.script(FakeModelServer::route(format),
                      ScriptedAnswer::streamInChunks(FakeModelServer::eventStreamBody(events), 7));
    }

    void scriptText(AIProviderRequestFormat format, const QString& text)
    {
        scriptEvents(format, FakeModelServer::textAnswerEvents(format, text));
    }

    void scriptToolCall(AIProviderRequestFormat format, const QString& callID, const QString& name,
                        const QByteArray& arguments)
    {
        // Queues one round. The loop answers a tool call with another request, so a test that goes
        // on needs a second script.
        scriptEvents(format, FakeModelServer::toolCallAnswerEvents(format, callID, name, arguments));
    }

    // Runs the event loop until the request has completed.
    bool waitForCompletion(std::chrono::milliseconds timeout = 20s)
    {
        // Returns false on timeout. It returns at once if a completion is already counted, so a
        // test with several requests must set completions back to 0 before each.
        return testsupport::waitUntil([this] { return completions > 0; }, timeout);
    }

    AgentFinalResponse finalResponse() const
    {
        if (const auto* response = outcome ? std::get_if<AgentFinalResponse>(&*outcome) : nullptr)
            return *response;
        // Tells apart the two ways to get here: with an error as outcome its message is shown,
        // with no outcome at all nothing is added.
        ADD_FAILURE() << "the request did not end with an answer"
                      << (outcome ? ": " + std::get<VidivError>(*outcome).message().toStdString() : std::string());
        return {};
    }

    VidivError requestError() const
    {
        if (const auto* error = outcome ? std::get_if<VidivError>(&*outcome) : nullptr)
            return *error;
        ADD_FAILURE() << "the request did not end with an error";
        return VidivError::invalidResponse();
    }

    // The JSON bodies the server received, in order.
    std::vector<Json> requestBodies() const
    {
        std::vector<Json> bodies;
        for (const testsupport::HttpRequest& request : server.requests())
            bodies.push_back(JsonText::parse(request.body));
        return bodies;
    }

    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder project;
    FakeModelServer server;
    // Shared with the settings of the loop, so a test can put a new manager here while an older
    // loop still holds its own.
    std::shared_ptr<testsupport::IncrementalTestToolManager> tools =
        std::make_shared<testsupport::IncrementalTestToolManager>();
    std::unique_ptr<AgentLoop> loop;

    std::vector<AgentLoopCheckpoint> checkpoints;
    std::vector<std::pair<qint64, QString>> thinkingUpdates;
    int completions = 0;
    // Empty until a completion comes. The two readers above report a failure then instead of
    // throwing.
    std::optional<AgentRequestOutcome> outcome;
};

} // namespace agentlooptesting
