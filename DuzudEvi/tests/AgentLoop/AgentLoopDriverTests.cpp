// The round driver end to end over loopback: the round limit, what each stop
// reason leads to, compaction requested by the model, steering, the
// integration probe and the final answer.
#include "AgentLoop/AgentLoopTesting.h"

#include "AgentLoop/ContextCompaction.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"

#include <deque>
#include <map>

using namespace agentlooptesting;

namespace {


const QString continuePrompt = QStringLiteral("Continue exactly where you stopped and complete the current request. "
                                              "Use the available tools for any required project changes.");

Json textBlock(const std::string& text)
{
    return {{"type", "text"}, {"text", text}};
}

// Tests use the same blocks for the scripted answer and for the assistant message expected in the
// next request, which shows that the loop sends the model's content back unchanged.
Json toolUseBlock(const std::string& id, const std::string& name, const Json& input)
{
    return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", input}};
}

Json userText(const QString& text)
{
    return {{"role", "user"}, {"content", Json::array({textBlock(text.toStdString())})}};
}

Json assistant(const Json& blocks)
{
    return {{"role", "assistant"}, {"content", blocks}};
}

ServerSentEvent event(const char* name, const Json& data)
{
    return ServerSentEvent{QByteArray(name), QByteArray::fromStdString(data.dump())};
}

// A whole answer of the Messages stream: each block streamed as one delta,
// then the stop reason.
QList<ServerSentEvent> messagesAnswer(const Json& blocks, const std::string& stopReason)
{
    QList<ServerSentEvent> events{
        event("message_start", {{"type", "message_start"},
                                {"message", {{"id", "msg_1"}, {"type", "message"}, {"role", "assistant"}, {"model", "m"},
                                             {"content", Json::array()}, {"stop_reason", nullptr},
                                             {"usage", {{"input_tokens", 10}, {"output_tokens", 1}}}}}})};
    for (size_t index = 0; index < blocks.size(); ++index) {
        const Json& block = blocks[index];
        // The start event keeps the block's id and name but has its payload emptied, so the text
        // or input arrives through the delta alone.
        Json start = block;
        Json delta;
        if (block["type"] == "text") {
            start["text"] = "";
            delta = {{"type", "text_delta"}, {"text", block["text"]}};
        } else {
            // Every block that is not text is treated as a tool call and must have an input. The
            // input travels as JSON text inside a string, so {"file_path":"README.md"} becomes the
            // partial_json value in one piece.
            start["input"] = Json::object();
            delta = {{"type", "input_json_delta"}, {"partial_json", block["input"].dump()}};
        }
        events.append(event("content_block_start", {{"type", "content_block_start"}, {"index", index}, {"content_block", start}}));
        events.append(event("content_block_delta", {{"type", "content_block_delta"}, {"index", index}, {"delta", delta}}));
        events.append(event("content_block_stop", {{"type", "content_block_stop"}, {"index", index}}));
    }
    // The output count here replaces the 1 from message_start instead of adding to it: two such
    // answers are expected to log 10 output tokens, not 12.
    events.append(event("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", stopReason}}},
                                          {"usage", {{"output_tokens", 5}}}}));
    events.append(event("message_stop", {{"type", "message_stop"}}));
    return events;
}

Json createFileDefinition()
{
    return {{"name", "create_file"},
            {"description", "Creates a file."},
            {"input_schema", {{"type", "object"}, {"properties", {{"file_path", {{"type", "string"}}}}}}}};
}

// The conversation a Messages body carries, without the cache marks the format adds.
std::vector<Json> conversationOf(const Json& body)
{
    std::vector<Json> messages;
    // The message is taken by value, so erasing the marks leaves the recorded body as it was sent.
    // The marks have to go because the expected messages are built without them. Each content must
    // be an array of blocks, not a bare string.
    for (Json message : body.at("messages")) {
        for (Json& block : message["content"])
            block.erase("cache_control");
        messages.push_back(std::move(message));
    }
    return messages;
}

// The conversation after the first user message.
std::vector<Json> turnAfterPrompt(const Json& body)
{
    // The body must hold at least one message, or begin() + 1 would pass the end. Requests start
    // with the user's prompt, so recorded bodies meet this.
    std::vector<Json> messages = conversationOf(body);
    return std::vector<Json>(messages.begin() + 1, messages.end());
}

std::vector<std::string> toolNamesOf(const Json& body)
{
    std::vector<std::string> names;
    for (const Json& tool : body.value("tools", Json::array()))
        names.push_back(tool.at("name").get<std::string>());
    return names;
}

// Scripts Messages answers, runs one request to its end and offers the traces it left in a form
// that is easy to compare. A test queues one answer for each round it expects, because the loop
// asks the server again for every round.
class AgentLoopDriver : public AgentLoopTest {
protected:
    void scriptAnswer(const Json& blocks, const std::string& stopReason, const ScriptedAnswer::Headers& headers = {})
    {
        // Extra headers are appended to the event stream ones, so an answer can carry a request id
        // and still be read as a stream.
        ScriptedAnswer::Headers allHeaders = ScriptedAnswer::eventStreamHeaders();
        allHeaders.append(headers);
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::streamInChunks(FakeModelServer::eventStreamBody(messagesAnswer(blocks, stopReason)),
                                                     64, {}, allHeaders));
    }

    void scriptFinalText(const std::string& text) { scriptAnswer(Json::array({textBlock(text)}), "end_turn"); }

    // A request whose takeSteering hands out the given answers in turn, then empty lists.
    AgentRequest steeredRequest(std::deque<QStringList> answers)
    {
        AgentRequest steered = request();
        // The list of answers is shared, so copies of the callback take from one queue instead of
        // each starting from the front.
        auto remaining = std::make_shared<std::deque<QStringList>>(std::move(answers));
        steered.takeSteering = [this, remaining]() -> QCoro::Task<QStringList> {
            ++steeringCalls;
            QStringList answer;
            if (!remaining->empty()) {
                answer = remaining->front();
                remaining->pop_front();
            }
            co_return answer;
        };
        return steered;
    }

    // Besides waiting, this checks that the request completed exactly once and that no request
    // reached the server outside the script. The default limit of 10 rounds is well above the few
    // rounds its callers script, so it does not interfere.
    void runToCompletion(AgentRequest request, qint64 maxRounds = 10)
    {
        AgentLoopSettings settings = settingsFor(messagesFormat);
        settings.maxToolRoundsLimit = maxRounds;
        makeLoop(std::move(settings)).processRequest(std::move(request));
        ASSERT_TRUE(waitForCompletion());
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(server.unexpectedRequests().isEmpty());
    }

    // Joins round and text, as in "1:Looking.", so one comparison covers both the words and the
    // round they were shown in.
    std::vector<QString> thinkingTexts() const
    {
        std::vector<QString> texts;
        for (const auto& [round, text] : thinkingUpdates)
            texts.push_back(QString::number(round) + u':' + text);
        return texts;
    }

    // The first event logged with the message.
    std::optional<testsupport::CapturedEvent> loggedEvent(const QString& message) const
    {
        // The result is empty when nothing matched, so callers assert has_value() before reading
        // fields.
        for (const testsupport::CapturedEvent& event : logger->events()) {
            if (event.message == message)
                return event;
        }
        return std::nullopt;
    }

    int steeringCalls = 0;
};

} // namespace

// ---- Round limit ----

namespace {

struct RoundLimitCase {
    const char* name;
    qint64 settingsLimit;
    // Unset means that no profile is used at all, which differs from a profile that asks for 0
    // rounds.
    std::optional<qint64> profileRounds;

    // Failure messages name the row.
    friend void PrintTo(const RoundLimitCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopRoundLimit : public AgentLoopDriver, public ::testing::WithParamInterface<RoundLimitCase> {};

// The only scripted answer asks for a tool. Its round runs in full, tool included, and the limit
// then stops the loop before a second request, so the server sees one request and the failure is
// logged under round 1.
TEST_P(AgentLoopRoundLimit, OneRoundRunsItsToolsAndTheNextDriverCallFails)
{
    AgentLoopSettings settings = settingsFor(messagesFormat);
    settings.maxToolRoundsLimit = GetParam().settingsLimit;
    if (GetParam().profileRounds) {
        settings.profile = AgentProfile(QStringLiteral("helper"), QStringLiteral("Help."), std::nullopt,
                                        AgentProfile::ModelPolicy::inherit(), *GetParam().profileRounds,
                                        AgentProfile::SystemPromptMode::hostThenOwn, {});
    }
    scriptAnswer(Json::array({toolUseBlock("call_1", "read_file", {{"file_path", "README.md"}})}), "tool_use");
    AgentLoop& agent = makeLoop(std::move(settings));
    agent.processRequest(request());
    EXPECT_EQ(agent.maxRounds(), 1);
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(requestError().kind(), VidivError::Kind::maxRoundsExceeded);
    EXPECT_EQ(tools->script.executedBatches().size(), 1u) << "the one round's tools run before the limit bites";
    EXPECT_EQ(server.requests().size(), 1);
    const auto failed = loggedEvent("AI provider request failed");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->field("error_code"), VidivError::maxRoundsExceeded().telemetryCode());
    EXPECT_EQ(failed->field("round"), "1");
}

// A limit of 0 is raised to 1. In the last row the settings allow 10 rounds, yet 1 is expected, so
// the profile's limit is the one that counts.
INSTANTIATE_TEST_SUITE_P(
    Limits, AgentLoopRoundLimit,
    ::testing::Values(RoundLimitCase{"SettingsLimitOne", 1, std::nullopt},
                      RoundLimitCase{"SettingsLimitZeroCountsAsOne", 0, std::nullopt},
                      RoundLimitCase{"ProfileLimitZeroCountsAsOne", 10, std::optional<qint64>(0)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Construction: tool loading, context scope, context window ----

namespace {

struct LoopSetupCase {
    const char* name;
    AIProvider provider;
    const char* model;
    bool throughChatGPTBackend;
    std::optional<QString> contextScope;
    ToolLoading expectedLoading;
    QString expectedContextScope;
    // Unset for a model whose window the loop does not know, as with gpt-test.
    std::optional<qint64> expectedWindow;

    // Failure messages name the row.
    friend void PrintTo(const LoopSetupCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopSetup : public AgentLoopDriver, public ::testing::WithParamInterface<LoopSetupCase> {
protected:
    // The configuration is set through a static call and would outlive the test. Resetting it in
    // the destructor also covers tests that leave early through a failed ASSERT.
    ~AgentLoopSetup() override { ChatGPTAuth::setConfiguration({}); }
};

TEST_P(AgentLoopSetup, LoadingScopeAndWindowFollowProviderModelAndEndpoint)
{
    const LoopSetupCase& setup = GetParam();
    ChatGPTAuthConfiguration configuration;
    // Points the ChatGPT origin at the local server, so codexBaseURL() yields an address there and
    // a row can go through that backend without leaving the machine.
    configuration.chatGPTOrigin = server.baseURL(QString());
    ChatGPTAuth::setConfiguration(configuration);

    AgentLoopSettings settings = settingsFor(messagesFormat);
    settings.provider = setup.provider;
    settings.model = QString::fromUtf8(setup.model);
    settings.contextScope = setup.contextScope;
    const QString prefix = setup.throughChatGPTBackend ? FakeModelServer::codexPrefix : FakeModelServer::apiPrefix;
    settings.baseURL = server.baseURL(prefix);
    AgentLoop& agent = makeLoop(std::move(settings));
    // Checks the premise of the row first: the base URL must equal codexBaseURL() exactly when the
    // row goes through ChatGPT, otherwise the expectations below would test the wrong endpoint.
    ASSERT_EQ(server.baseURL(prefix) == ChatGPTAuth::codexBaseURL(), setup.throughChatGPTBackend);
    EXPECT_EQ(agent.toolLoading(), setup.expectedLoading);
    EXPECT_EQ(agent.contextScope(), setup.expectedContextScope);

    // The format is asked of the loop because the test does not choose it for the row's provider
    // and model. The answer can therefore only be scripted once the loop exists, but it must be
    // queued before processRequest.
    const AIProviderRequestFormat format = agent.requestFormat();
    server.script(FakeModelServer::route(format, prefix),
                  ScriptedAnswer::streamInChunks(
                      FakeModelServer::eventStreamBody(FakeModelServer::textAnswerEvents(format, "Done.")), 64));
    agent.processRequest(request());
    // Must be read before waiting: the window is held only while the request runs and is gone
    // after completion, as the last check shows.
    EXPECT_EQ(agent.contextWindow(), setup.expectedWindow);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, "Done.");
    EXPECT_EQ(agent.contextWindow(), std::nullopt) << "released with the request";
}

// The first two rows differ only in the endpoint, and the same model gets a window of 1'050'000
// through the API but 272'000 through ChatGPT. The third row gives its own context scope, which is
// used in place of the provider's name.
INSTANTIATE_TEST_SUITE_P(
    Setups, AgentLoopSetup,
    ::testing::Values(
        LoopSetupCase{"NamedOpenAIModelThroughTheAPI", AIProvider::openAI, "gpt-5.5", false, std::nullopt,
                      ToolLoading::onDemand, "openAI", 1'050'000},
        LoopSetupCase{"NamedOpenAIModelThroughChatGPT", AIProvider::openAI, "gpt-5.5", true, std::nullopt,
                      ToolLoading::onDemand, "openAI", 272'000},
        LoopSetupCase{"OtherNamedModelThroughChatGPT", AIProvider::openAI, "gpt-6-sol", true,
                      QStringLiteral("openAI.chatgpt.abcdef"), ToolLoading::onDemand, "openAI.chatgpt.abcdef", 872'000},
        LoopSetupCase{"UnnamedOpenAIModel", AIProvider::openAI, "gpt-test", false, std::nullopt, ToolLoading::upFront,
                      "openAI", std::nullopt},
        LoopSetupCase{"HostedModel", AIProvider::premiumModels, "hosted-messages", false, std::nullopt,
                      ToolLoading::upFront, "premiumModels", 200'000}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Tools and system prompt per round ----

TEST_F(AgentLoopDriver, ToolsAndPromptAreKeptWhenEqualAndReplacedWhenTheManagerChangesThem)
{
    AgentLoopSettings settings = settingsFor(messagesFormat);
    // Starts the loop with the very prompt the tool manager will report, so the first refresh
    // finds nothing to change.
    settings.baseSystemPrompt = tools->script.systemPromptText;
    AgentLoop& agent = makeLoop(std::move(settings));
    // Addresses are kept, not contents: a refresh that swapped in an equal copy would pass a
    // comparison of values but move the storage.
    const Json* constructedTools = agent.tools().data();
    const Json* constructedPrompt = &agent.systemPrompt()[0];

    scriptAnswer(Json::array({toolUseBlock("call_1", "read_file", {{"file_path", "README.md"}})}), "tool_use");
    scriptFinalText("Done.");
    AgentRequest changing = request();
    bool keptAfterFirstRefresh = false;
    // Assigning onCheckpoint replaces whatever callback the request came with, so this one has to
    // record checkpoints itself.
    changing.onCheckpoint = [&](AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
        // A tool batch produces two executingTools checkpoints, before and after its call. The
        // empty list marks the first, so the definitions are extended once; a second push would
        // offer create_file twice.
        if (checkpoint.stage == AgentLoopCheckpointStage::executingTools && checkpoints.empty()) {
            keptAfterFirstRefresh =
                agent.tools().data() == constructedTools && &agent.systemPrompt()[0] == constructedPrompt;
            tools->script.definitions.push_back(createFileDefinition());
            tools->script.systemPromptText = QStringLiteral("Prompt two.");
        }
        if (checkpoint.stage == AgentLoopCheckpointStage::executingTools)
            checkpoints.push_back(std::move(checkpoint));
        co_return;
    };
    agent.processRequest(std::move(changing));
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(finalResponse().message, "Done.");
    EXPECT_TRUE(keptAfterFirstRefresh) << "equal tools and prompt must not be replaced";

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(toolNamesOf(bodies[0]), std::vector<std::string>{"read_file"});
    EXPECT_EQ(bodies[0]["system"], Json::array({textBlock("You are a careful coding agent.")}));
    EXPECT_EQ(toolNamesOf(bodies[1]), (std::vector<std::string>{"read_file", "create_file"}));
    EXPECT_EQ(bodies[1]["system"], Json::array({textBlock("Prompt two.")}));
}

// ---- Stop reasons ----

namespace {

struct ToolStopCase {
    const char* name;
    const char* stopReason;
    bool toolsRun;

    // Failure messages name the row.
    friend void PrintTo(const ToolStopCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopToolStop : public AgentLoopDriver, public ::testing::WithParamInterface<ToolStopCase> {};

// The same answer, text plus a tool call, is sent with different stop reasons. In each case the
// assistant message goes back unchanged and a second round follows; what differs is whether a
// message with the tool results stands behind it.
TEST_P(AgentLoopToolStop, ToolsRunUnlessTheTurnPaused)
{
    const Json firstContent =
        Json::array({textBlock("Looking."), toolUseBlock("call_1", "read_file", {{"file_path", "README.md"}})});
    scriptAnswer(firstContent, GetParam().stopReason);
    scriptFinalText("Done.");
    runToCompletion(request());
    EXPECT_EQ(finalResponse().message, "Done.");

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    const std::vector<Json> turn = turnAfterPrompt(bodies[1]);
    ASSERT_FALSE(turn.empty());
    EXPECT_EQ(turn[0], assistant(firstContent));
    if (GetParam().toolsRun) {
        EXPECT_EQ(tools->script.executedBatches().size(), 1u);
        ASSERT_EQ(turn.size(), 2u);
        EXPECT_EQ(turn[1]["content"][0]["type"], "tool_result");
        EXPECT_EQ(thinkingTexts(), (std::vector<QString>{"1:Looking.", "2:Done."}));
    } else {
        EXPECT_TRUE(tools->script.executedBatches().empty()) << "a paused turn's calls are not run";
        EXPECT_EQ(turn.size(), 1u) << "the raw content alone is appended";
        EXPECT_EQ(thinkingTexts(), std::vector<QString>{"2:Done."}) << "a paused round shows no status text";
    }
}

// A tool call outweighs end_turn and max_tokens: the call runs and the loop goes on with its
// result. Of these reasons only pause_turn holds the call back.
INSTANTIATE_TEST_SUITE_P(StopReasons, AgentLoopToolStop,
                         ::testing::Values(ToolStopCase{"PauseTurn", "pause_turn", false},
                                           ToolStopCase{"EndTurn", "end_turn", true},
                                           ToolStopCase{"MaxTokens", "max_tokens", true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct FailingStopCase {
    const char* name;
    const char* stopReason;
    VidivError::Kind expectedKind;
    QString expectedDetail;
    // Names an error event expected besides the general failure event. The test compares its
    // stop_reason with the fixed text tool_use, so only rows with that stop reason can set this.
    std::optional<QString> expectedLog;

    // Failure messages name the row.
    friend void PrintTo(const FailingStopCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopFailingStop : public AgentLoopDriver, public ::testing::WithParamInterface<FailingStopCase> {};

// The words that did arrive are still shown as status text, but no further request is sent: the
// request fails in round 1.
TEST_P(AgentLoopFailingStop, ARoundWithoutToolsFailsTheRequest)
{
    const FailingStopCase& stop = GetParam();
    scriptAnswer(Json::array({textBlock("Partial words")}), stop.stopReason);
    runToCompletion(request());

    const VidivError error = requestError();
    EXPECT_EQ(error.kind(), stop.expectedKind);
    EXPECT_EQ(error.detail(), stop.expectedDetail);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(thinkingTexts(), std::vector<QString>{"1:Partial words"});
    const auto failed = loggedEvent("AI provider request failed");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->field("error_code"), error.telemetryCode());
    if (stop.expectedLog) {
        const auto found = loggedEvent(*stop.expectedLog);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->level, VidivLogLevel::error);
        EXPECT_EQ(found->field("round"), "1");
        EXPECT_EQ(found->field("stop_reason"), "tool_use");
    }
}

// A refusal is reported as a service error with a detail text. A stop reason that promises tools
// when the answer holds none, or one the loop does not know, counts as an invalid response.
INSTANTIATE_TEST_SUITE_P(
    StopReasons, AgentLoopFailingStop,
    ::testing::Values(
        FailingStopCase{"Refusal", "refusal", VidivError::Kind::serviceError,
                        "The AI provider declined to complete this request.", std::nullopt},
        FailingStopCase{"ToolUseWithoutTools", "tool_use", VidivError::Kind::invalidResponse, QString(),
                        QStringLiteral("Provider API returned tool_use stop reason without executable local tools")},
        FailingStopCase{"UnknownStopReason", "model_context_window_exceeded_maybe", VidivError::Kind::invalidResponse,
                        QString(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentLoopDriver, ACutOffAnswerContinuesAndTheFinalAnswerStartsWithItsFirstPart)
{
    // The envelope's tags are split over the two parts, so the answer is
    // extracted only after the parts are joined.
    scriptAnswer(Json::array({textBlock("<quiverbox_final>The title ")}), "max_tokens");
    // The first part ends in a space that has to survive the joining: trimming each part would
    // give "The titleis Demo."
    scriptAnswer(Json::array({textBlock("is Demo.</quiverbox_final>")}), "end_turn");
    runToCompletion(request());
    EXPECT_EQ(finalResponse().message, "The title is Demo.");

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(turnAfterPrompt(bodies[1]),
              (std::vector<Json>{assistant(Json::array({textBlock("<quiverbox_final>The title ")})),
                                 userText(continuePrompt)}));
    const auto breadcrumbs = logger->breadcrumbs();
    const auto continuing = std::find_if(breadcrumbs.begin(), breadcrumbs.end(), [](const auto& crumb) {
        return crumb.message == "AI provider output reached its token limit; continuing";
    });
    ASSERT_NE(continuing, breadcrumbs.end());
    EXPECT_EQ(continuing->level, VidivLogLevel::warning);
    // The length counts the raw text: 17 characters of opening tag and 10 of "The title " with its
    // trailing space.
    EXPECT_EQ(continuing->fields->value("partial_message_length").toLongLong(), 27);
    // This answer was scripted without a request-id header, and the log then carries this word in
    // its place.
    EXPECT_EQ(continuing->fields->value("provider_request_id").toString(), "missing");
}

// ---- compact_context ----

namespace {

struct CompactFocusCase {
    const char* name;
    Json firstArguments;
    std::optional<QString> expectedFocus;

    // Failure messages name the row.
    friend void PrintTo(const CompactFocusCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopCompactFocus : public AgentLoopDriver, public ::testing::WithParamInterface<CompactFocusCase> {};

// Three answers are consumed: the tool round, the summary written by the compaction run, and the
// final text. The second call always has a focus of its own, so a row that expects none also shows
// that the loop does not fall back to it.
TEST_P(AgentLoopCompactFocus, TheFirstCallDecidesTheSummaryFocus)
{
    tools->script.definitions.push_back(ContextCompaction::compactContextTool());
    scriptAnswer(Json::array({toolUseBlock("call_1", "compact_context", GetParam().firstArguments),
                              toolUseBlock("call_2", "compact_context", {{"focus", "the second call's focus"}})}),
                 "tool_use");
    // This text answers the compaction request, so it becomes the summary in the third body and
    // not the final message.
    scriptFinalText("**Request**: fix the title.");
    scriptFinalText("Done.");
    runToCompletion(request());
    EXPECT_EQ(finalResponse().message, "Done.");

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 3u) << "the tool round, the compaction run, the round after it";
    // The compaction request ends in a user message whose last block is the instruction, so both
    // are taken from the back.
    const Json handover = conversationOf(bodies[1]).back();
    ASSERT_EQ(handover["role"], "user");
    const QString instruction = QString::fromStdString(handover["content"].back()["text"].get<std::string>());
    if (GetParam().expectedFocus) {
        EXPECT_TRUE(instruction.endsWith(QStringLiteral("\n\nThe user asked for particular attention to: ")
                                         + *GetParam().expectedFocus))
            << instruction.right(120).toStdString();
    } else {
        EXPECT_TRUE(instruction.endsWith(QStringLiteral("beyond the lines that matter.")))
            << instruction.right(120).toStdString();
    }
    EXPECT_EQ(tools->script.executedBatches().size(), 1u) << "the calls run like any tool call";
    const QString nextRound = QString::fromStdString(bodies[2].dump());
    EXPECT_TRUE(nextRound.contains("fix the title.")) << "the round after it carries the summary";
}

// A focus that is not text, such as the number 42, is treated like a missing one and does not fail
// the request.
INSTANTIATE_TEST_SUITE_P(
    Focus, AgentLoopCompactFocus,
    ::testing::Values(
        CompactFocusCase{"TextFocus", {{"focus", "the login flow"}}, QStringLiteral("the login flow")},
        CompactFocusCase{"NonTextFocus", {{"focus", 42}}, std::nullopt},
        CompactFocusCase{"NoFocus", Json::object(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Steering ----

namespace {

struct TurnEndSteeringCase {
    const char* name;
    QStringList steering;
    // The messages added after the first answer; none when the request completes at once.
    std::optional<std::vector<Json>> expectedAdded;
    // Counts the messages left after blank ones are dropped. With 0 no append_steering event may
    // be logged, even when another round starts.
    qint64 expectedKept;

    // Failure messages name the row.
    friend void PrintTo(const TurnEndSteeringCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopTurnEndSteering : public AgentLoopDriver, public ::testing::WithParamInterface<TurnEndSteeringCase> {};

// Both answers are scripted for every row, though a row without steering uses only the first. In
// the others the loop asks for steering again after the second answer, gets an empty list and
// completes.
TEST_P(AgentLoopTurnEndSteering, SteeringAtTheEndOfATurnDecidesWhetherAnotherRoundStarts)
{
    const TurnEndSteeringCase& steering = GetParam();
    scriptFinalText("First.");
    scriptFinalText("Second.");
    runToCompletion(steeredRequest(std::deque<QStringList>{steering.steering}));

    const std::vector<Json> bodies = requestBodies();
    const auto kept = logger->eventsWithAction("append_steering");
    if (!steering.expectedAdded) {
        EXPECT_EQ(finalResponse().message, "First.");
        EXPECT_EQ(bodies.size(), 1u);
        EXPECT_EQ(steeringCalls, 1);
        EXPECT_TRUE(kept.isEmpty());
        return;
    }
    EXPECT_EQ(finalResponse().message, "Second.");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(turnAfterPrompt(bodies[1]), *steering.expectedAdded);
    EXPECT_EQ(steeringCalls, 2);
    if (steering.expectedKept == 0) {
        EXPECT_TRUE(kept.isEmpty());
        return;
    }
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].message, "Steering message added to the turn");
    EXPECT_EQ(kept[0].fields.value("message_count").toLongLong(), steering.expectedKept);
    EXPECT_EQ(kept[0].fields.value("after_tool_results").toBool(), false);
    EXPECT_EQ(kept[0].field("round"), "1");
}

const Json firstAnswer = assistant(Json::array({textBlock("First.")}));

// Blank messages are dropped and the others trimmed, so " Use blue \n" arrives as "Use blue". In
// the last row two of three remain; they are joined by an empty line under the plural wording. A
// list of blanks alone still starts a round, but adds no user message.
INSTANTIATE_TEST_SUITE_P(
    Steering, AgentLoopTurnEndSteering,
    ::testing::Values(
        TurnEndSteeringCase{"NoneCompletes", {}, std::nullopt, 0},
        TurnEndSteeringCase{"BlankOnlyStartsAnotherRound", {"  ", "\n\t"}, std::vector<Json>{firstAnswer}, 0},
        TurnEndSteeringCase{
            "OneMessage",
            {" Use blue \n"},
            std::vector<Json>{firstAnswer,
                              userText("The user sent this message while you were working. Take it into account as "
                                       "you continue the task:\n\nUse blue")},
            1},
        TurnEndSteeringCase{
            "SeveralMessagesWithABlankOne",
            {"Use blue", " ", "and bold"},
            std::vector<Json>{firstAnswer,
                              userText("The user sent these messages while you were working. Take them into account "
                                       "as you continue the task:\n\nUse blue\n\nand bold")},
            2}),
    [](const auto& info) { return std::string(info.param.name); });

// The one steering message is handed out after the tool batch. The loop asks again when the turn
// ends, gets an empty list and completes, which makes two calls for two rounds.
TEST_F(AgentLoopDriver, SteeringAfterAToolBatchJoinsTheToolResults)
{
    scriptAnswer(Json::array({toolUseBlock("call_1", "read_file", {{"file_path", "README.md"}})}), "tool_use");
    scriptFinalText("Done.");
    runToCompletion(steeredRequest(std::deque<QStringList>{QStringList{"Also fix the footer"}}));
    EXPECT_EQ(finalResponse().message, "Done.");
    EXPECT_EQ(steeringCalls, 2) << "after the batch and at the end of the turn";

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    const std::vector<Json> turn = turnAfterPrompt(bodies[1]);
    ASSERT_EQ(turn.size(), 2u) << "no user message of its own";
    // The steering text is a second block behind the tool result in the same user message, so the
    // roles keep alternating.
    const Json expectedResults = Json::array(
        {{{"type", "tool_result"}, {"tool_use_id", "call_1"}, {"content", "SUCCESS: ran read_file"}},
         textBlock("The user sent this message while you were working. Take it into account as you continue the "
                   "task:\n\nAlso fix the footer")});
    EXPECT_EQ(turn[1], Json({{"role", "user"}, {"content", expectedResults}}));
    const auto kept = logger->eventsWithAction("append_steering");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].fields.value("after_tool_results").toBool(), true);
    EXPECT_EQ(kept[0].fields.value("message_count").toLongLong(), 1);
}

// ---- Integration probe ----

namespace {

struct ProbeCase {
    const char* name;
    qint64 maxRounds;
    bool withSteering;
    bool expectProbe;

    // Failure messages name the row.
    friend void PrintTo(const ProbeCase& row, std::ostream* out) { *out << row.name; }
};

} // namespace

class AgentLoopIntegrationProbe : public AgentLoopDriver, public ::testing::WithParamInterface<ProbeCase> {};

// The first round only creates files and the second ends the turn with text. The loop then holds
// that answer back and asks for the new files to be wired up, and the third answer becomes the
// final one. When that turn ends as well, no second probe follows.
TEST_P(AgentLoopIntegrationProbe, ATurnEndingAfterOnlyCreatingFilesAsksOnceToWireThemUp)
{
    const ProbeCase& probe = GetParam();
    tools->script.definitions.push_back(createFileDefinition());
    scriptAnswer(Json::array({toolUseBlock("call_1", "create_file", {{"file_path", "Sources/A.swift"}}),
                              toolUseBlock("call_2", "create_file", {{"file_path", "Sources/B.swift"}})}),
                 "tool_use");
    scriptFinalText("Created both.");
    scriptFinalText("Wired.");
    // An empty queue still sets takeSteering, so the loop asks for steering, receives nothing and
    // must go on to the probe.
    runToCompletion(probe.withSteering ? steeredRequest({}) : request(), probe.maxRounds);

    const std::vector<Json> bodies = requestBodies();
    if (!probe.expectProbe) {
        EXPECT_EQ(bodies.size(), 2u);
        EXPECT_EQ(finalResponse().message, "Created both.");
        return;
    }
    ASSERT_EQ(bodies.size(), 3u) << "exactly one probe round";
    EXPECT_EQ(finalResponse().message, "Wired.");
    const std::vector<Json> turn = turnAfterPrompt(bodies[2]);
    // The three messages are the assistant's tool calls, their results and the probe's question;
    // "Created both." is not among them.
    ASSERT_EQ(turn.size(), 3u) << "the answer that ended the turn is not appended";
    EXPECT_EQ(turn[1]["content"][0]["type"], "tool_result");
    EXPECT_EQ(turn[2], userText("Please integrate the newly created files (Sources/A.swift, Sources/B.swift) into the "
                                "app by updating the appropriate views, buttons, or navigation. Use modify_file to "
                                "wire them up."));
}

// With a limit of 2, creating the files and ending the turn use up both rounds, so a probe would
// have no round left and the second answer stands as final.
INSTANTIATE_TEST_SUITE_P(Probe, AgentLoopIntegrationProbe,
                         ::testing::Values(ProbeCase{"WithoutSteering", 10, false, true},
                                           ProbeCase{"AfterEmptySteering", 10, true, true},
                                           ProbeCase{"NotAtTheRoundLimit", 2, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Final answer ----

TEST_F(AgentLoopDriver, TheCompletedRequestReportsSortedToolNamesAndIsLogged)
{
    tools->script.definitions.push_back(createFileDefinition());
    // The calls name read_file first, so the expected list with create_file in front shows that
    // the names are sorted and not kept in call order.
    scriptAnswer(Json::array({toolUseBlock("call_1", "read_file", {{"file_path", "README.md"}}),
                              toolUseBlock("call_2", "create_file", {{"file_path", "Notes.md"}})}),
                 "tool_use");
    scriptAnswer(Json::array({textBlock("All done.")}), "end_turn", {{"request-id", "req_final"}});
    runToCompletion(request());

    const AgentFinalResponse response = finalResponse();
    EXPECT_EQ(response.message, "All done.");
    EXPECT_EQ(response.runSignals.executedToolNames, (QStringList{"create_file", "read_file"}));
    EXPECT_EQ(server.requests().size(), 2) << "a round that also read a file is not followed by a probe";

    const auto completed = loggedEvent("AI provider request completed");
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(completed->level, VidivLogLevel::info);
    // Each of the two answers reports 5 output tokens, which gives 10, and "All done." has 9
    // characters. The request id comes from the header of the last answer.
    const std::map<QString, QString> expected{
        {"trace_id", "trace-1"},  {"provider", "premiumModels"}, {"model", "hosted-messages"},
        {"provider_request_id", "req_final"}, {"rounds", "2"}, {"message_length", "9"},
        {"output_tokens", "10"},  {"tool_count", "2"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(completed->field(key), value) << key.toStdString();
    // The loop above would miss extra fields. Comparing the sizes means that a field added to this
    // event must be added to the list as well.
    EXPECT_EQ(completed->fields.size(), qsizetype(expected.size()));
}
