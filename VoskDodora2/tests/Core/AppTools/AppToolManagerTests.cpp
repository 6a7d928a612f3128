/*
 * Tests the manager that stands in front of the library's tools, using a scripted library manager
 * in place of the real one. A batch of calls goes in, each call is routed by name to an app tool
 * or on to the library, and the reports and the single outcome are gathered in a shared record
 * that the test reads afterwards. Cancelling, a library failure and analytics are checked on the
 * same path. The remaining tests look at what the model is shown: tool definitions, system prompt,
 * status lines and the additions that depend on a project's integrations.
 */
#include "Core/AppTools/AppToolManager.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"

#include "Integrations/IntegrationStore.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Storage/ProjectStateStore.h"

#include "RunTask.h"
#include "Support/PromptResources.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "TestToolManager.h"

#include <QCoreApplication>
#include <QFuture>
#include <QThread>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

using duzudevi::AgentScope;
using duzudevi::AgentTool;
using duzudevi::Json;
using duzudevi::ToolExecutionResult;

// The two ids differ on purpose: id "2" gives the invocation id "2" and the tool use id "use-2". A
// result that carries the wrong one is noticed at once.
AgentTool call(const QString& name, const QString& id, Json parameters = Json::object())
{
    AgentTool tool;
    tool.name = name;
    tool.parameters = std::move(parameters);
    tool.toolUseId = "use-" + id;
    tool.invocationID = id;
    return tool;
}

// One batch through the manager: the reports in order, then its one outcome.
struct BatchRecord {
    // Each report is the call's position in the whole list and its text as "tool: message".
    std::vector<std::pair<int, QString>> reports;
    std::optional<duzudevi::ToolBatchOutcome> outcome;
    bool completedOnMainThread = false;
};

class AppToolManagerTest : public ::testing::Test {
protected:
    // Waits until the batch has given its outcome. The record is shared with the callbacks, so it
    // stays alive even if the wait runs out and they are called later.
    std::shared_ptr<BatchRecord> run(std::vector<AgentTool> calls, const AgentScope& scope)
    {
        auto record = std::make_shared<BatchRecord>();
        manager->executeTools(
            std::move(calls), scope,
            [record](int position, ToolExecutionResult result) {
                record->reports.push_back({position, result.toolName + ": " + result.message});
                // The report callback answers with a future. One that is already complete tells
                // the manager that the report has been dealt with.
                return QtFuture::makeReadyFuture();
            },
            [record](duzudevi::ToolBatchOutcome outcome) {
                // The thread has to be compared inside the callback, the only place where it is
                // known which thread delivers the outcome.
                record->completedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                record->outcome = std::move(outcome);
            });
        EXPECT_TRUE(testsupport::waitUntil([record] { return record->outcome.has_value(); }));
        return record;
    }

    // For batches that ended with results only: the outcome must be set, and std::get throws if it
    // holds a batch failure. The failure test reads the outcome itself for that reason.
    static std::vector<ToolExecutionResult> results(const BatchRecord& record)
    {
        return std::get<std::vector<ToolExecutionResult>>(*record.outcome);
    }

    // The order of these members counts: the manager is built from base, and the scope from a
    // folder that the environment makes.
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    vosk::testing::ScopedRecordingAnalytics analytics;
    std::shared_ptr<testsupport::IncrementalTestToolManager> base = std::make_shared<testsupport::IncrementalTestToolManager>();
    std::shared_ptr<AppToolManager> manager = std::make_shared<AppToolManager>(base);
    AgentScope scope{environment.projectFolder("Plain")};
};

TEST_F(AppToolManagerTest, RoutesByNameExactly)
{
    // A double underscore inside a name is enough to make it an app tool, as in
    // "anything__at_all". The single leading one in "_tool" is not, and "Set_Repo_Type" shows that
    // case matters.
    for (const char* name : {"set_repo_type", "bash", "load_skill", "run_app", "set_haptic", "set_api_key",
                             "search_integration_tools", "add_integration", "tool_search", "anything__at_all"})
        EXPECT_TRUE(AppToolManager::isAppTool(name)) << name;
    for (const char* name : {"read_file", "Set_Repo_Type", "git_status", "_tool"})
        EXPECT_FALSE(AppToolManager::isAppTool(name)) << name;
}

// Neighbouring library calls go to the library together, and an app call splits them. Here calls 1
// and 2 form one library batch, call 3 runs in the app, and call 4 forms a second library batch.
TEST_F(AppToolManagerTest, RunsCallsInTheModelsOrderWithWholeListPositions)
{
    const std::shared_ptr<BatchRecord> record = run(
        {call("read_file", "1"), call("read_file", "2"), call("set_repo_type", "3", {{"type", "ios"}}),
         call("git_status", "4")},
        scope);

    ASSERT_EQ(base->script.executedBatches().size(), 2u);
    EXPECT_EQ(base->script.executedBatches()[0].size(), 2u);
    EXPECT_EQ(base->script.executedBatches()[1][0].invocationID, "4");
    // Positions count through the whole list: git_status is the first call of its library batch
    // but is reported as 3. The refused type in call 3 does not stop the call after it.
    const std::vector<std::pair<int, QString>> expected{
        {0, "read_file: ran read_file"},
        {1, "read_file: ran read_file"},
        {2, "set_repo_type: type must be one of: ios_app, web_app, game."},
        {3, "git_status: ran git_status"},
    };
    EXPECT_EQ(record->reports, expected);
    const std::vector<ToolExecutionResult> answers = results(*record);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[2].toolUseId, "use-3");
    EXPECT_FALSE(answers[2].success);
    EXPECT_TRUE(record->completedOnMainThread);

    // An empty list still gets its one outcome, with no results, on the main thread.
    const std::shared_ptr<BatchRecord> empty = run({}, scope);
    EXPECT_TRUE(results(*empty).empty());
    EXPECT_TRUE(empty->completedOnMainThread);
}

TEST_F(AppToolManagerTest, AnAppCallCancelledBeforeItsTurnAnswersStoppedOnce)
{
    // Holding the library's batch keeps read_file unfinished, so the app call behind it is certain
    // not to have had its turn when the cancel comes.
    base->script.holdBatches();
    auto record = std::make_shared<BatchRecord>();
    const AgentTool pending = call("set_repo_type", "2", {{"type", "game"}});
    manager->executeTools({call("read_file", "1"), pending}, scope,
                          [record](duzudevi::ToolBatchOutcome outcome) { record->outcome = std::move(outcome); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return base->script.isBatchWaiting(); }));
    // Both calls are cancelled together, but only read_file is passed on to the library. The app
    // call is merely marked, and answers "Stopped." when its turn comes.
    manager->cancel({call("read_file", "1"), pending});
    base->script.releaseBatches();
    ASSERT_TRUE(testsupport::waitUntil([record] { return record->outcome.has_value(); }));

    const std::vector<ToolExecutionResult> answers = results(*record);
    EXPECT_EQ(answers[1].message, "Stopped.");
    EXPECT_FALSE(answers[1].success);
    EXPECT_EQ(answers[1].toolUseId, "use-2");
    ASSERT_EQ(base->script.cancelledCalls().size(), 1u);
    EXPECT_EQ(base->script.cancelledCalls()[0].size(), 1u);
    EXPECT_EQ(base->script.cancelledCalls()[0][0].name, "read_file");
    EXPECT_TRUE(analytics.client().events("app_tool_completed").isEmpty());

    // The mark was spent: the same id runs next time.
    EXPECT_EQ(results(*run({pending}, scope))[0].message,
              "This chat reaches no git repository, so nothing can be tagged.");
}

// The first two calls give their reports and then the library's failure ends the batch, so the
// third is never reached and its cancel mark is not used up.
TEST_F(AppToolManagerTest, ALibraryBatchErrorEndsTheRunAndClearsItsCancelMarks)
{
    base->script.batchOutcome = [](std::vector<ToolExecutionResult>) {
        return duzudevi::ToolBatchOutcome(duzudevi::ToolBatchFailure{"disk on fire"});
    };
    const AgentTool later = call("set_repo_type", "3", {{"type", "game"}});
    // Cancelled before the batch even starts, so the mark already exists when the run begins.
    manager->cancel({later});
    const std::shared_ptr<BatchRecord> record = run({call("set_repo_type", "1", {{"type", "x"}}), call("read_file", "2"), later}, scope);
    ASSERT_TRUE(std::holds_alternative<duzudevi::ToolBatchFailure>(*record->outcome));
    EXPECT_EQ(std::get<duzudevi::ToolBatchFailure>(*record->outcome).description, "disk on fire");
    EXPECT_EQ(record->reports.size(), 2u);

    // With the library working again, the same id must run normally. A mark left over from the
    // failed batch would answer "Stopped." here.
    base->script.batchOutcome = nullptr;
    EXPECT_NE(results(*run({later}, scope))[0].message, "Stopped.");
}

// The library's definitions come first and the app's after them. The marker on "a" is taken off
// and one is put on "app", the last entry, so the merged list never carries two.
TEST_F(AppToolManagerTest, MergedDefinitionsCarryOneCacheMarkerOnTheLast)
{
    const std::vector<Json> library{{{"name", "a"}, {"cache_control", {{"type", "ephemeral"}}}}, {{"name", "b"}}};
    const std::vector<Json> merged = AppToolManager::mergeDefinitions({{{"name", "app"}}}, library);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_FALSE(merged[0].contains("cache_control"));
    EXPECT_FALSE(merged[1].contains("cache_control"));
    EXPECT_EQ(merged[2], Json({{"name", "app"}, {"cache_control", {{"type", "ephemeral"}}}}));
    // With nothing to merge there is no last entry to mark, and the list stays empty.
    EXPECT_TRUE(AppToolManager::mergeDefinitions({}, {}).empty());
}

TEST_F(AppToolManagerTest, TheSystemPromptIsTheGeneralBlockThenTheNonBlankPackSections)
{
    // A section of nothing but white space is left out together with its separator, so no empty
    // paragraph appears in the prompt. It is written before the first prompt is built, since the
    // texts are then kept.
    prompts.write("shell", " \n\t\n");
    EXPECT_EQ(manager->systemPrompt(scope),
              "The general block.\n\nThe about_mac block.\n\nThe projects_mac block.\n\nThe chat_file_links block.");
    // The shipped texts are read once for each resources folder.
    tests::ScopedPromptResources blankGeneral;
    // A new resources folder makes the texts be read again. The blank general block is dropped
    // like any other, and the prompt starts with the next section.
    blankGeneral.write("general", "\n");
    EXPECT_TRUE(manager->systemPrompt(scope).startsWith("The about_mac block."));
}

// The flag chooses between the line for a call under way and the line for a finished one. Missing
// parameters fall back to general words, and "web_app" is shown as "web app".
TEST_F(AppToolManagerTest, StatusLinesComeFromTheOwnersAndNoneForLibraryTools)
{
    EXPECT_EQ(manager->statusText(call("set_repo_type", "1"), false), "Tagging the repository as repo type...");
    EXPECT_EQ(manager->statusText(call("set_repo_type", "1", {{"repository", "Site"}, {"type", "web_app"}}), true),
              "Tagged Site as web app");
    EXPECT_EQ(manager->statusText(call("load_skill", "1", {{"skill_id", "swiftui"}}), false), "Reading the swiftui skill...");
    EXPECT_EQ(manager->statusText(call("run_app", "1"), true), "Ran the app");
    // No value means that the manager has no line of its own for this tool, which is different
    // from an empty line.
    EXPECT_EQ(manager->statusText(call("read_file", "1"), false), std::nullopt);
}

// Five calls are made but only load_skill and bash send an event. The repository tag, the
// integration call and the unknown name send none.
TEST_F(AppToolManagerTest, OnlySharedAndTypedPackToolsAndTheShellReportTheirRuns)
{
    const std::shared_ptr<BatchRecord> record = run(
        {call("set_repo_type", "1", {{"type", "game"}}), call("load_skill", "2"), call("bash", "3"),
         call("acme__lookup", "4")},
        scope);
    EXPECT_EQ(results(*record)[3].toolName, "acme__lookup");
    const ToolExecutionResult unknown =
        testsupport::runTask(AppToolManager::runAppTool(call("no_such_tool", "5"), scope, {}));
    EXPECT_EQ(unknown.message, "Unknown tool no_such_tool.");
    EXPECT_FALSE(unknown.success);
    ASSERT_TRUE(testsupport::waitUntil([&] { return analytics.client().events("app_tool_completed").size() == 2; }));
    // Gives a surplus event that is still queued the chance to arrive, so that the exact count
    // below means something.
    QCoreApplication::processEvents();
    const auto events = analytics.client().events("app_tool_completed");
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties.value("tool").toString(), "load_skill");
    EXPECT_EQ(events[1].properties.value("tool").toString(), "bash");
    // load_skill was called without a skill id and failed, yet its run is still reported, as
    // unsuccessful and not cancelled.
    EXPECT_EQ(events[0].properties.value("success").toBool(), false);
    EXPECT_EQ(events[0].properties.value("cancelled").toBool(), false);
    EXPECT_TRUE(events[0].properties.contains("latency_ms"));
}

TEST_F(AppToolManagerTest, TheEventSaysWhetherTheRunWasCancelledAndTakesTheOutcomesProperties)
{
    duzudevi::CancellationToken cancelled;
    cancelled.cancel();
    // A call whose token is already cancelled still sends its event, with the cancelled flag set.
    testsupport::runTask(AppToolManager::runAppTool(call("run_app", "1"), scope, cancelled));
    PackToolOutcome outcome = PackToolOutcome::plain(false, "no");
    // The outcome itself says failure, but its own properties say success. The event must show
    // true, so these properties win over the general ones.
    outcome.analytics = {{"success", true}, {"repo_count", 2}};
    AppToolManager::logToolRun(call("set_haptic", "2"), outcome, std::chrono::microseconds(2900), false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return analytics.client().events("app_tool_completed").size() == 2; }));

    const auto events = analytics.client().events("app_tool_completed");
    EXPECT_EQ(events[0].properties.value("tool").toString(), "run_app");
    EXPECT_TRUE(events[0].properties.value("cancelled").toBool());
    // The whole map is compared, so an extra property would fail too. 2900 microseconds become 2
    // ms, cut and not rounded.
    EXPECT_EQ(events[1].properties,
              (QVariantMap{{"tool", "set_haptic"}, {"success", true}, {"latency_ms", 2}, {"cancelled", false},
                           {"repo_count", 2}}));
}

// Keeps the order of the definitions; a definition without a name throws.
QStringList toolNames(const std::vector<Json>& definitions)
{
    QStringList names;
    for (const Json& definition : definitions)
        names.append(QString::fromStdString(definition.at("name").get<std::string>()));
    return names;
}

// Turns each deferred definition into its JSON form, so that both kinds are read by the same code.
QStringList toolNames(const std::vector<duzudevi::DeferredToolDefinition>& definitions)
{
    std::vector<Json> dictionaries;
    for (const duzudevi::DeferredToolDefinition& definition : definitions)
        dictionaries.push_back(definition.json());
    return toolNames(dictionaries);
}

// Compares two managers over the same library tools, one with integration services and one
// without, in three states: no integration, one added, and that one switched off in the project.
TEST_F(AppToolManagerTest, TheIntegrationMetaToolsAndTheirBlockComeOnlyWithAnIntegrationOnInTheProject)
{
    // These texts must be in place before the first prompt is built, because they are read once
    // for each resources folder.
    prompts.write("integrations", "INTEGRATIONS listed:");
    prompts.write("integrations_deferred", "INTEGRATIONS loaded:");
    duzudevi::IntegrationStore store(AppIntegrationStore::setupIn(environment.temp.filePath("app/ZRIntegrations")));
    AppToolManager withIntegrations(base, std::make_shared<IntegrationServices>(store));
    // The names the integrations add to the app's tool list.
    const auto added = [&](duzudevi::ToolLoading loading) {
        // Takes the plain manager's names away from the other's, one occurrence each, so a tool
        // listed twice would still show up as added.
        QStringList names = toolNames(withIntegrations.toolDefinitions(scope, loading));
        for (const QString& name : toolNames(manager->toolDefinitions(scope, loading)))
            names.removeOne(name);
        return names;
    };
    EXPECT_TRUE(added(duzudevi::ToolLoading::upFront).isEmpty());
    EXPECT_TRUE(added(duzudevi::ToolLoading::onDemand).isEmpty());
    EXPECT_TRUE(withIntegrations.deferredToolGroups(scope).empty());
    EXPECT_FALSE(withIntegrations.systemPrompt(scope).contains("INTEGRATIONS"));

    duzudevi::Integration tracker;
    // The id and the slug differ, so the checks can tell them apart: the slug names the group and
    // the prompt entry, while the project's switch goes by the id.
    tracker.id = "id-tracker";
    tracker.slug = "tracker";
    tracker.name = "Tracker";
    tracker.kind = duzudevi::IntegrationKind::mcp({QUrl("https://mcp.example.com/"), duzudevi::MCPAuth::none()});
    duzudevi::IntegrationCatalog catalog;
    duzudevi::CatalogTool create;
    create.name = "create_issue";
    create.inputSchema = duzudevi::JSONValue::object({{"type", "object"}});
    catalog.tools = {create};
    store.add(tracker, catalog, std::nullopt);

    EXPECT_EQ(added(duzudevi::ToolLoading::upFront),
              (QStringList{"search_integration_tools", "call_integration_tool", "read_integration_output"}));
    EXPECT_EQ(added(duzudevi::ToolLoading::onDemand), (QStringList{"tool_search", "read_integration_output"}));
    const std::vector<duzudevi::DeferredToolGroup> groups = withIntegrations.deferredToolGroups(scope);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "tracker");
    // A tool is offered as the slug, two underscores and its own name, the pattern that isAppTool
    // sends to the app.
    EXPECT_EQ(toolNames(groups[0].tools), QStringList{"tracker__create_issue"});
    // The same entry follows either heading; only the heading depends on how tools are loaded.
    // endsWith also requires the integrations block to be the prompt's last section.
    const QString entryLines = "\n\n- Tracker (id tracker)\n  Tools: create_issue";
    EXPECT_TRUE(withIntegrations.systemPrompt(scope, duzudevi::ToolLoading::upFront).endsWith("INTEGRATIONS listed:" + entryLines));
    EXPECT_TRUE(withIntegrations.systemPrompt(scope, duzudevi::ToolLoading::onDemand).endsWith("INTEGRATIONS loaded:" + entryLines));
    EXPECT_FALSE(manager->systemPrompt(scope).contains("INTEGRATIONS")) << "a manager without services shows none";

    const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(*scope.root());
    {
        // The lock is held for the change only. The braces release it before the manager is asked
        // again.
        const duzudevi::ProjectIntegrationSwitches::Lock lock(stateFolder);
        duzudevi::ProjectIntegrationSwitches::set(stateFolder, {tracker.id}, duzudevi::ProjectIntegrationSwitches::Switch::off,
                                                  tracker.id);
    }
    // The integration is still in the store and the manager is the same object, so the switch must
    // be looked up on each request and not remembered from the earlier answers.
    EXPECT_TRUE(added(duzudevi::ToolLoading::onDemand).isEmpty());
    EXPECT_TRUE(withIntegrations.deferredToolGroups(scope).empty());
    EXPECT_FALSE(withIntegrations.systemPrompt(scope, duzudevi::ToolLoading::onDemand).contains("INTEGRATIONS"));
}

} // namespace
