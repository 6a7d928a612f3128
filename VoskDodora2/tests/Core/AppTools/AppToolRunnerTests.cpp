// Requests through the shared agent runner against the fake model server,
// on real git repositories, with the app's tool manager over the library's
// own tool engine.

#include "Core/AppTools/AppToolManager.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "FakeModelServer.h"
#include "GitCommandLine.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Core/Roadmap/RoadmapGlyphJobs.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Support/FakeImageService.h"
#include "Support/PromptResources.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedBackendConfiguration.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "TestToolManager.h"

#include "AgentRunner/AgentRunner.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Providers/HostedModelCatalog.h"
#include "Json/JsonText.h"
#include "ToolEngine/VidivToolDefinitions.h"
#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vosk;

namespace {

using duzudevi::Json;
using testsupport::ServerSentEvent;

// The catalog entry, the fake server's route and the scripted text answers share this format. They
// have to agree, since replies are queued per route and a request in another format would not find
// them.
const auto messagesFormat = duzudevi::AIProviderRequestFormat::anthropicMessages;
// The id must equal the one the fixture puts in the premium model catalog, because that catalog is
// replaced for the test.
const duzudevi::ModelChoice hostedModel{duzudevi::AIProvider::premiumModels, QStringLiteral("hosted-messages")};

// Only the data part carries JSON; the name goes into the event line. Callers repeat the name as
// the "type" inside the data, so both places must be changed together.
ServerSentEvent event(const char* name, const Json& data)
{
    return {QByteArray(name), QByteArray::fromStdString(data.dump())};
}

// One model reply that asks for the calls in order.
QList<ServerSentEvent> toolCallsReply(const std::vector<std::pair<QString, Json>>& calls)
{
    // The opening event carries an empty content list and a null stop reason, because both are
    // filled in by the events that follow it.
    QList<ServerSentEvent> events{event(
        "message_start", {{"type", "message_start"},
                          {"message", {{"id", "msg"}, {"type", "message"}, {"role", "assistant"}, {"model", "m"},
                                       {"content", Json::array()}, {"stop_reason", nullptr},
                                       {"usage", {{"input_tokens", 10}, {"output_tokens", 1}}}}}})};
    // Ids restart at call-0 in each reply. A test with two rounds of calls therefore sees the same
    // id twice and has to tell results apart by their position.
    for (size_t index = 0; index < calls.size(); ++index) {
        const std::string id = "call-" + std::to_string(index);
        // The input starts as an empty object; the real arguments come in the delta below.
        events.append(event("content_block_start",
                            {{"type", "content_block_start"}, {"index", index},
                             {"content_block", {{"type", "tool_use"}, {"id", id}, {"name", calls[index].first.toStdString()},
                                                {"input", Json::object()}}}}));
        // The arguments travel as a string holding JSON, not as nested JSON, hence the inner
        // dump(). For example {"type": "ios"} is sent as the text {"type":"ios"} inside
        // partial_json, here in a single piece.
        events.append(event("content_block_delta", {{"type", "content_block_delta"}, {"index", index},
                                                    {"delta", {{"type", "input_json_delta"},
                                                               {"partial_json", calls[index].second.dump()}}}}));
        events.append(event("content_block_stop", {{"type", "content_block_stop"}, {"index", index}}));
    }
    // The stop reason "tool_use" marks the turn as waiting for results, so a further reply has to
    // be scripted for the round that hands them back.
    events.append(event("message_delta", {{"type", "message_delta"}, {"delta", {{"stop_reason", "tool_use"}}},
                                          {"usage", {{"output_tokens", 7}}}}));
    events.append(event("message_stop", {{"type", "message_stop"}}));
    return events;
}

// Points the process-wide runner and provider settings at a fake server for one test, then clears
// them again. A test scripts its replies first, starts a request, waits for the outcome and then
// reads what the server received. Because the runner and settings are shared, two of these
// fixtures must not be alive at once in one process.
class AppToolRunnerTest : public ::testing::Test {
protected:
    AppToolRunnerTest()
    {
        // The catalog holds just the one model that requests choose, in the messages format.
        duzudevi::AIProviderSettings::setPremiumModelCatalog(duzudevi::HostedModelCatalog(
            {duzudevi::HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"), messagesFormat,
                                   std::optional<qint64>(200000), false}},
            std::nullopt));
        // The server is a member, so it is already constructed here and can give its base URL.
        duzudevi::AIProviderSettings::setPremiumModelsEndpoint(
            duzudevi::HostedModelEndpoint{server.baseURL(), QStringLiteral("hosted-key"), {}, {}});
        // The app's manager wraps the library's real tool manager and shares the environment's
        // logger, which lets a test look up logged events afterwards.
        manager = AppToolManager::installInSharedRunner(
            std::make_shared<duzudevi::VidivToolManager>(environment.logger));
    }

    ~AppToolRunnerTest() override
    {
        // This body runs before the members are destroyed, so the runner lets go of its tool
        // manager while the server and the environment still exist.
        duzudevi::AgentRunner::shared().configure(nullptr);
        duzudevi::AIProviderSettings::resetForTesting();
    }

    void scriptReply(const QList<ServerSentEvent>& events)
    {
        // Each call adds one reply for one round, so the order of scriptReply calls is the order
        // of the rounds. The body is streamed in chunks cut from the joined text, without regard
        // to where one event ends and the next begins.
        server.script(testsupport::FakeModelServer::route(messagesFormat),
                      testsupport::ScriptedAnswer::streamInChunks(testsupport::FakeModelServer::eventStreamBody(events), 11));
    }

    // Runs one request in the project folder to its end.
    void runRequest(const QString& root)
    {
        // The function stays void because the ASSERT macros below return from it on failure. The
        // handle is not kept, since only a test that pauses needs it.
        startRequest(root);
        // The completion callback fills the outcome, so it must be waited for before the lines
        // below dereference it.
        ASSERT_TRUE(testsupport::waitUntil([this] { return outcome.has_value(); }));
        // The message is built only when the assertion fails, so std::get for the error is not
        // reached on a successful run.
        ASSERT_TRUE(std::holds_alternative<duzudevi::AgentFinalResponse>(*outcome))
            << std::get<duzudevi::VidivError>(*outcome).message().toStdString();
    }

    // Returns without waiting for the end. The callbacks write into the fixture through this, so a
    // test has to wait for the outcome before it finishes.
    std::shared_ptr<duzudevi::AgentRunHandle> startRequest(const QString& root)
    {
        duzudevi::AgentRequest request;
        // The prompt has no influence on the result: the scripted replies decide which tools are
        // called.
        request.prompt = QStringLiteral("Tag the site");
        // The root is captured by value because the provider is stored in the request and can be
        // called after this function's arguments are gone.
        request.scopeProvider = [root]() -> QCoro::Task<duzudevi::AgentScope> { co_return duzudevi::AgentScope(root); };
        // Lines from successive batches are appended to one flat list, so a test can compare the
        // whole sequence or look at the last line.
        request.onToolsStarted = [this](qint64, const std::vector<duzudevi::AgentToolStatusLine>& lines) {
            for (const auto& line : lines)
                startedLines.append(line.text);
        };
        request.onToolsCompleted = [this](qint64, const std::vector<duzudevi::AgentToolStatusLine>& lines) {
            for (const auto& line : lines)
                completedLines.append(line.text);
        };
        // The parameter hides the member of the same name, so this-> is needed to store the result
        // in the fixture.
        request.completion = [this](duzudevi::AgentRequestOutcome outcome) { this->outcome = std::move(outcome); };
        return duzudevi::AgentRunner::shared().processPrompt(std::move(request), std::nullopt, hostedModel);
    }

    // Bodies come back in the order the server recorded them. Index 0 is the first round, and
    // index 1 already carries the results of the calls made in the first reply.
    std::vector<Json> requestBodies() const
    {
        std::vector<Json> bodies;
        for (const auto& request : server.requests())
            bodies.push_back(duzudevi::JsonText::parse(request.body));
        return bodies;
    }

    // Members are constructed in this order and destroyed in reverse. The environment and the
    // server must stay plain members, because the constructor body already uses both.
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    vosk::testing::ScopedRecordingAnalytics analytics;
    testsupport::FakeModelServer server;
    std::shared_ptr<AppToolManager> manager;
    QStringList startedLines;
    QStringList completedLines;
    // Empty until the request ends, which is what the waits test for. Nothing resets it, so a
    // second request in the same test would appear finished at once.
    std::optional<duzudevi::AgentRequestOutcome> outcome;
};

// The tool results the second request hands back, in order.
std::vector<std::pair<std::string, std::string>> toolResults(const Json& body)
{
    // Walks the whole conversation, not just its last message. A third request therefore yields
    // the results of both earlier rounds, oldest first.
    std::vector<std::pair<std::string, std::string>> results;
    for (const Json& message : body["messages"]) {
        // Content can also be a plain string, which holds no blocks to look through.
        if (!message["content"].is_array())
            continue;
        for (const Json& block : message["content"]) {
            if (block.value("type", "") != "tool_result")
                continue;
            const Json& content = block["content"];
            // A result is either a bare string or a list of blocks. For a list only the first
            // block's text is taken, and further blocks are ignored.
            const std::string text = content.is_string() ? content.get<std::string>() : content[0]["text"].get<std::string>();
            results.push_back({block["tool_use_id"].get<std::string>(), text});
        }
    }
    return results;
}

// Mixes one library call with four app calls, of which only the last tag is valid. This shows that
// a refused call neither stops the later ones nor changes the order of the answers.
TEST_F(AppToolRunnerTest, TagsARepositoryAmongLibraryCallsAndAnswersEachInTheModelsOrder)
{
    const QString studio = environment.projectFolder("Studio");
    // Two repositories sit inside a project folder that is not one itself, so a tag without a
    // repository name has no target and must be refused.
    testsupport::initRepository(environment.temp, "projects/Studio/App");
    testsupport::initRepository(environment.temp, "projects/Studio/Site");
    environment.temp.writeFile("projects/Studio/Site/README.md", "Hello site\n");
    // A damaged file from an earlier run: set aside, logged, then replaced by the tag.
    const QString configPath = RunConfigurationStore::filePath(studio);
    // The file has to be in place before the request starts. Its text is deliberately not JSON, so
    // reading it fails.
    environment.temp.writeFile("app/ZRMeta/Studio/run-config.json", "{ not json");

    scriptReply(toolCallsReply({
        {"set_repo_type", {{"type", "ios"}}},
        {"read_file", {{"file_path", "Site/README.md"}}},
        {"set_repo_type", {{"type", "game"}}},
        {"set_repo_type", {{"type", "ios_app"}, {"repository", "App"}}},
        {"set_repo_type", {{"type", "web_app"}, {"repository", "./Site/"}}},
    }));
    // A text answer without tool calls ends the run, which gives exactly two requests.
    scriptReply(testsupport::FakeModelServer::textAnswerEvents(messagesFormat, "Tagged."));
    runRequest(studio);

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // The expected answers also show the order of the checks. Call 0 has both a bad type and no
    // repository, and the type is reported. Call 2 has a valid type and fails on the missing
    // repository. Call 3 passes both and fails because App holds no Xcode project. Call 4 writes
    // "./Site/", which is answered as Site.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"call-0", "ERROR: type must be one of: ios_app, web_app, game."},
        {"call-1", "Hello site"},
        {"call-2", "ERROR: The project's folder is not a repository itself: pass repository, one of the repositories this "
                   "chat reaches (App, Site). A plain folder cannot be tagged."},
        {"call-3", "ERROR: There is no .xcworkspace or .xcodeproj in App (at its top level or one folder down), so it cannot "
                   "be built as an iOS app. Create the Xcode project first."},
        {"call-4", "SUCCESS: Tagged Site as a web app. Its instructions come from your next round: read them before writing "
                   "its files. Run needs an index.html at its top level for a plain web app, or a Dockerfile there "
                   "for a server app such as Next.js; it has neither yet."},
    };
    const auto results = toolResults(bodies[1]);
    ASSERT_EQ(results.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(results[index].first, expected[index].first);
        // The file reading answer belongs to the library, so only the file's text is looked for in
        // it; the app's own answers are compared word for word.
        if (index == 1)
            EXPECT_NE(results[index].second.find("Hello site"), std::string::npos) << results[index].second;
        else
            EXPECT_EQ(results[index].second, expected[index].second);
    }

    // Sorted, pretty, and only the tag that succeeded.
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The key is "Site" although the model passed "./Site/", so the path is normalised before it
    // is stored. App is absent because its tag was refused.
    EXPECT_EQ(config.readAll().trimmed(), "{\n  \"repositories\": {\n    \"Site\": {\n      \"type\": \"web_app\"\n    }\n  }\n}");
    // Exactly one file is expected, although several calls of this run deal with the project's
    // tags: the damaged file is moved away once.
    const QStringList setAside = QDir(QFileInfo(configPath).absolutePath()).entryList({"run-config.unreadable-*.json"});
    ASSERT_EQ(setAside.size(), 1);
    const auto logged = environment.logger->eventsWithAction("set_aside_run_config");
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged[0].message, "A project's repo types file was set aside");
    EXPECT_EQ(logged[0].field("file"), setAside[0]);

    // The lines are worded from the call's arguments, not from its result. The unknown type "ios"
    // becomes "repo type", "./Site/" appears as written, and refused calls have lines too.
    EXPECT_EQ(startedLines, (QStringList{"Tagging the repository as repo type...", "Reading README.md...",
                                         "Tagging the repository as game...", "Tagging App as ios app...",
                                         "Tagging ./Site/ as web app..."}));
    EXPECT_EQ(completedLines, (QStringList{"Tagged the repository as repo type", "Read README.md",
                                           "Tagged the repository as game", "Tagged App as ios app",
                                           "Tagged ./Site/ as web app"}));

    // The floor pack's tag is not reported as a tool run.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    // An absence can only be checked after some time has passed. The condition above is never
    // true, so that wait always lasts its full 200 ms and a late event has a chance to arrive.
    EXPECT_TRUE(analytics.client().events("app_tool_completed").isEmpty());
}

// Runs the same checks on the request before the tag and the one after it, so the order and the
// single marker must hold for both the short and the long tool list.
TEST_F(AppToolRunnerTest, EveryRequestOffersTheLibrarysToolsThenTheAppsWithOneCacheMarkerOnTheLast)
{
    const QString studio = environment.projectFolder("Studio");
    testsupport::initRepository(environment.temp, "projects/Studio/App");
    testsupport::initRepository(environment.temp, "projects/Studio/Site");
    // App is an empty repository and can still be tagged as a game, whereas an iOS tag needs an
    // Xcode project first.
    scriptReply(toolCallsReply({{"set_repo_type", {{"type", "game"}, {"repository", "App"}}}}));
    scriptReply(testsupport::FakeModelServer::textAnswerEvents(messagesFormat, "Done."));
    runRequest(studio);

    for (const Json& body : requestBodies()) {
        const Json& tools = body["tools"];
        ASSERT_TRUE(tools.is_array());
        int markers = 0;
        // Counting as well as checking the last tool catches a marker left on the former last tool
        // when the list grows.
        for (const Json& tool : tools)
            markers += tool.contains("cache_control") ? 1 : 0;
        EXPECT_EQ(markers, 1);
        EXPECT_EQ(tools.back()["cache_control"], Json({{"type", "ephemeral"}}));
        // The floor pack's tools come first among the app's, the shell tools after
        // set_repo_type; once the repository is an empty game, the game pack's
        // tools follow, then the roadmap pack's, and the shared run_app ends the list.
        const auto background = std::find_if(tools.begin(), tools.end(),
                                             [](const Json& tool) { return tool["name"] == "background_process"; });
        // Must come before std::next below, which may not be applied to the end iterator.
        ASSERT_NE(background, tools.end());
        // In the first round background_process is the last tool and this block is skipped. After
        // the tag the game tools follow it and the order is checked.
        if (std::next(background) != tools.end()) {
            const auto named = [&](const char* name) {
                return std::find_if(tools.begin(), tools.end(), [name](const Json& tool) { return tool["name"] == name; });
            };
            // Iterators of a JSON array compare by position, so "less than" here means "listed
            // earlier".
            EXPECT_EQ((*std::next(background))["name"], "create_game");
            EXPECT_LT(named("create_game"), named("add_roadmap_items"));
            EXPECT_LT(named("add_roadmap_items"), named("remove_roadmap_items"));
            EXPECT_EQ(tools.back()["name"], "run_app");
        }
        const auto setRepoType = std::find_if(tools.begin(), tools.end(), [](const Json& tool) { return tool["name"] == "set_repo_type"; });
        ASSERT_NE(setRepoType, tools.end());
        // The schema names the repositories the project has, so the model is given a closed list
        // to choose from.
        EXPECT_EQ((*setRepoType)["input_schema"]["properties"]["repository"]["enum"], Json::array({"App", "Site"}));
        EXPECT_EQ(tools.front()["name"], duzudevi::Json(duzudevi::VidivToolDefinitions::all().front()["name"]));
        const std::string system = body["system"].dump();
        // dump() escapes line breaks, so the search text holds a backslash and an n instead of a
        // real line break. Searching the dump also works whether the system prompt is a string or
        // a list of blocks.
        EXPECT_NE(system.find("The general block.\\n\\nThe about_mac block.\\n\\nThe projects_mac block."), std::string::npos)
            << system;
    }
    EXPECT_EQ(RunConfigurationStore::repoTypes(studio), (QMap<QString, RepoType>{{"App", RepoType::game}}));
}

// The names of the tools one request offers.
QStringList offeredTools(const Json& body)
{
    QStringList names;
    for (const Json& tool : body["tools"])
        names.append(QString::fromStdString(tool["name"].get<std::string>()));
    return names;
}

// Three rounds: tag both repositories, call a tool that the tag brought, then finish. The first
// two request bodies are compared as before and after.
TEST_F(AppToolRunnerTest, TaggingBringsTheIOSAndWebPacksToolsAndBlocksFromTheNextRound)
{
    const QString studio = environment.projectFolder("Studio");
    testsupport::initRepository(environment.temp, "projects/Studio/App");
    // With a project file one folder down, the iOS tag is accepted; without one it is refused, as
    // in the first test.
    environment.temp.writeFile("projects/Studio/App/App.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
    testsupport::initRepository(environment.temp, "projects/Studio/Site");
    environment.temp.writeFile("projects/Studio/Site/index.html", "<h1>Site</h1>\n");
    // The icon tool is offered to a build that has the backend its account needs.
    const vosk::testing::ScopedBackendConfiguration backend{
        vosk::testing::withBackendAt(QStringLiteral("http://127.0.0.1:9/"))};

    scriptReply(toolCallsReply({{"set_repo_type", {{"type", "ios_app"}, {"repository", "App"}}},
                                {"set_repo_type", {{"type", "web_app"}, {"repository", "Site"}}}}));
    // This call is possible only because the second request already offers xcode_build.
    scriptReply(toolCallsReply({{"xcode_build", {{"repository", "App"}}}}));
    scriptReply(testsupport::FakeModelServer::textAnswerEvents(messagesFormat, "Tagged and tried."));
    runRequest(studio);

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 3u);
    // The first body was sent before any call ran, the second after both tags were stored.
    const QStringList before = offeredTools(bodies[0]);
    const QStringList after = offeredTools(bodies[1]);
    for (const char* name : {"xcode_build", "open_simulator", "xcode_run_command", "generate_website_icon"}) {
        EXPECT_FALSE(before.contains(name)) << name;
        EXPECT_TRUE(after.contains(name)) << name;
    }
    // The marker must move to the new last tool when the packs lengthen the list, so each of the
    // three bodies is checked.
    for (const Json& body : bodies) {
        int markers = 0;
        for (const Json& tool : body["tools"])
            markers += tool.contains("cache_control") ? 1 : 0;
        EXPECT_EQ(markers, 1);
        EXPECT_TRUE(body["tools"].back().contains("cache_control"));
    }
    const std::string systemBefore = bodies[0]["system"].dump();
    const std::string systemAfter = bodies[1]["system"].dump();
    for (const char* block : {"The ios_app_mac block.", "The ios_app_project_tools block.", "The website_mac block."}) {
        EXPECT_EQ(systemBefore.find(block), std::string::npos) << block;
        EXPECT_NE(systemAfter.find(block), std::string::npos) << block;
    }
    // The third body repeats the conversation so far: positions 0 and 1 are the two tags, position
    // 2 is the build.
    const auto results = toolResults(bodies[2]);
    ASSERT_EQ(results.size(), 3u);
    // The tool is offered because of the tag, not because Xcode was found. A missing Xcode shows
    // up only as the answer to the call.
    EXPECT_EQ(results[2].second, "ERROR: Xcode is not available on this computer, so iOS apps cannot be built or run here. Tell the user.");
    EXPECT_EQ(startedLines.last(), "Building App...");
    EXPECT_EQ(completedLines.last(), "Finished building App");
    EXPECT_EQ(RunConfigurationStore::repoTypes(studio),
              (QMap<QString, RepoType>{{"App", RepoType::iOSApp}, {"Site", RepoType::webApp}}));
}

// The library call is held open so that the tag behind it is still waiting when the pause arrives.
TEST_F(AppToolRunnerTest, APauseStopsAnAppCallThatHasNotStartedYet)
{
    const QString studio = environment.projectFolder("Studio");
    testsupport::initRepository(environment.temp, "projects/Studio/Site");
    auto library = std::make_shared<testsupport::IncrementalTestToolManager>();
    // The scripted manager must define read_file itself, since it stands in for the library's real
    // tools here.
    library->script.definitions = {testsupport::ToolManagerScript::readFileDefinition()};
    // Holding has to be switched on before the request starts, or the batch could finish before
    // the pause.
    library->script.holdBatches();
    // Replaces the manager the fixture's constructor installed in the shared runner.
    manager = AppToolManager::installInSharedRunner(library);
    // One reply is enough, because the pause ends the request before a second round.
    scriptReply(toolCallsReply({{"read_file", {{"file_path", "Site/a.txt"}}},
                                {"set_repo_type", {{"type", "web_app"}, {"repository", "Site"}}}}));

    const auto handle = startRequest(studio);
    // Cancelling before the batch waits would test a pause with no tool running, a different case.
    ASSERT_TRUE(testsupport::waitUntil([&] { return library->script.isBatchWaiting(); }));
    handle->cancel(duzudevi::ResumableChatPauseReason::manuallyPaused, QStringLiteral("Paused by you."));
    ASSERT_TRUE(testsupport::waitUntil([this] { return outcome.has_value(); }));
    // The held batch is released only after the outcome is known, and the wait below gives a
    // wrongly continued run time to store the tag.
    library->script.releaseBatches();
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(300));

    // A pause ends the request with the error alternative, so this test cannot use runRequest,
    // which demands a final response.
    EXPECT_TRUE(std::holds_alternative<duzudevi::VidivError>(*outcome));
    ASSERT_EQ(library->script.cancelledCalls().size(), 1u);
    EXPECT_EQ(library->script.cancelledCalls()[0][0].name, "read_file");
    // The tag never ran.
    EXPECT_FALSE(QFileInfo::exists(RunConfigurationStore::filePath(studio)));
    EXPECT_TRUE(RunConfigurationStore::repoTypes(studio).isEmpty());
}

// The roadmap's tools through the runner: the agent's tickets get their
// glyphs drawn, a mockup lands under "roadmap-mockups" and the app's icon in
// its asset catalog, all from the image service on loopback.
TEST_F(AppToolRunnerTest, TheAgentsTicketsMockupsAndAppIconAreDrawnIntoTheProject)
{
    const QString studio = environment.projectFolder("Studio");
    tests::makeRoadmapApply(environment.temp, "projects/Studio");
    testsupport::initRepository(environment.temp, "projects/Studio/App");
    environment.temp.writeFile("projects/Studio/App/App.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
    environment.temp.writeFile("projects/Studio/App/App/Assets.xcassets/AppIcon.appiconset/Contents.json", "{}\n");
    environment.temp.writeFile("projects/Studio/App/App/Utils/ApiKeyManager.swift", "struct K {}\n");
    environment.temp.writeFile("projects/Studio/App/App/ENCRYPTED_KEYS.plist", "<plist/>\n");
    // Storing the tag directly makes the iOS tools part of the first request, with no round spent
    // on tagging.
    RunConfigurationStore::setRepoType(RepoType::iOSApp, "App", studio);
    vosk::RoadmapItem ticket = tests::roadmapTicket("t1", "Plants");
    // The generate_mockup call below names the ticket by id and the mockup by title, so "t1" and
    // "Plant list" must match the values stored here.
    ticket.mockups = {{"m1", "Plant list", "Rows of plants.", std::nullopt}};
    tests::writeProjectRoadmap(studio, tests::roadmapOf({ticket}));
    vosk::testing::FakeImageService images;
    // The same 600 by 600 picture serves the glyph, the mockup and the icon, so the different
    // sizes checked at the end come from the app's own processing.
    images.answerImage(vosk::testing::pngOfSize(600, 600));

    const Json seeds = {{"title", "Seeds"}, {"description", "What to sow."}, {"glyph", "seed packet"}};
    scriptReply(toolCallsReply({{"add_roadmap_items", {{"items", Json::array({seeds})}}},
                                {"generate_mockup", {{"item_id", "t1"}, {"title", "Plant list"}}},
                                {"generate_app_icon", {{"repository", "App"}, {"prompt", "A fern in a pot."}}}}));
    scriptReply(testsupport::FakeModelServer::textAnswerEvents(messagesFormat, "Planned and drawn."));
    runRequest(studio);

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    for (const char* name :
         {"add_roadmap_items", "update_roadmap_item", "remove_roadmap_items", "generate_mockup", "generate_app_icon"})
        EXPECT_TRUE(offeredTools(bodies[0]).contains(name)) << name;
    const auto results = toolResults(bodies[1]);
    ASSERT_EQ(results.size(), 3u);
    // rfind with position 0 tests for a prefix, leaving the roadmap listing after it unchecked. "0
    // of 2" counts the stored Plants ticket and the new Seeds ticket.
    EXPECT_EQ(results[0].second.rfind("SUCCESS: Added 1 ticket to the roadmap.\n\nRoadmap (0 of 2 done):", 0), 0u)
        << results[0].second;
    EXPECT_EQ(results[1].second, "SUCCESS: Drew the mockup \"Plant list\" of the ticket t1. It is saved with the ticket; "
                                 "do not save a copy yourself.\n(The image itself is not shown: the current model cannot "
                                 "be sent images.)");
    EXPECT_EQ(results[2].second.rfind("SUCCESS: The app's icon was generated and installed as AppIcon.png", 0), 0u)
        << results[2].second;

    // The glyph is drawn after the tool has answered, so the roadmap is read afresh on each try.
    // The new ticket comes second, and the size test in front keeps items[1] from being read too
    // early.
    ASSERT_TRUE(testsupport::waitUntil([&studio] {
        const vosk::Roadmap roadmap = vosk::RoadmapStore(studio).read();
        return roadmap.items.size() == 2 && roadmap.items[1].glyphImage.has_value();
    }));
    // No glyph job may still be running when the local image service and the fixture are destroyed
    // at the end of the test.
    ASSERT_TRUE(testsupport::waitUntil([] { return vosk::RoadmapGlyphJobs::shared().running() == 0; }));
    const vosk::Roadmap roadmap = vosk::RoadmapStore(studio).read();
    EXPECT_EQ(QImage::fromData(*roadmap.items[1].glyphImage).size(), QSize(128, 128));
    // The path is optional, so it is asserted before it is dereferenced.
    const std::optional<QString> mockup = vosk::RoadmapStore(studio).mockupPicturePath(roadmap.items[0].mockups[0]);
    ASSERT_TRUE(mockup);
    // The mockup is kept in the project's state folder, while the icon below goes into the
    // repository itself.
    EXPECT_TRUE(mockup->startsWith(environment.stateFolder("Studio") + "/roadmap-mockups/"));
    // The square source keeps its height of 600 and its width becomes 276, a phone's upright
    // shape.
    EXPECT_EQ(QImage(*mockup).size(), QSize(276, 600));
    EXPECT_EQ(QImage(studio + "/App/App/Assets.xcassets/AppIcon.appiconset/AppIcon.png").size(), QSize(1024, 1024));
}

} // namespace
