/*
 * Sends calls through SharedTools and checks that they reach the code behind them, then checks the
 * definitions and status lines it builds. The calls run in one project with one tagged web
 * repository, and they build on each other: a haptic is saved before the list is asked for.
 */
#include "Core/Application/AppResources.h"
#include "TestLocations.h"
#include "GitCommandLine.h"
#include "Core/Packs/SharedTool.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using duzudevi::AgentTool;
using duzudevi::Json;

// The shared tools' calls reach their owners: the haptics tools edit a tagged
// site's manifest; load_skill answers from the skills the chat is offered.
TEST(SharedToolsTests, RunsHapticsAndLoadSkillCallsThroughTheirOwners)
{
    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedEnvironmentVariable resources(AppResources::overrideVariable, TARNWICK_FIXTURE_RESOURCES_FOLDER);
    const QString root = environment.projectFolder(QStringLiteral("Arcade"));
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Arcade/Site"));
    // The haptics calls below work on this tagged site, which they name by its path from the
    // project root.
    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("Site"), root);
    const duzudevi::AgentScope scope(root);
    // Captures by reference, so the scope must outlive the lambda, as it does here. It waits for
    // the task and returns the outcome.
    const auto run = [&](const char* name, const Json& parameters) {
        return testsupport::runTask(SharedTools::run(AgentTool{name, parameters, std::nullopt, QStringLiteral("i")}, scope, {}));
    };

    const Json tap = Json::array({{{"type", "transient"}, {"time", 0}}});
    EXPECT_TRUE(run("set_haptic", {{"repository", "Site"}, {"name", "tap"}, {"events", tap}}).success);
    // The heading is exactly ten characters with its newline, so left(10) checks the count and
    // ignores how the haptic itself is described.
    EXPECT_EQ(run("list_haptics", {{"repository", "Site"}}).message.left(10), QStringLiteral("1 haptic:\n"));
    // Alpha exists among the fixture skills, but this chat is offered none, so the call fails and
    // the list of available ones is empty.
    EXPECT_EQ(run("load_skill", {{"skill_id", "Alpha"}}), PackToolOutcome::failure("No skill named Alpha. Available: "));
    EXPECT_EQ(run("shake_device", {{"repository", "Site"}}), PackToolOutcome::failure("Unknown tool shake_device."));

    EXPECT_EQ(SharedTools::definitions(SharedTool::haptics, {QStringLiteral("Site")}).size(), 3u);
    // Without skills there is no definition at all, instead of one whose enum is empty.
    EXPECT_FALSE(SharedTools::loadSkillDefinition({}));
    const std::optional<Json> offered = SharedTools::loadSkillDefinition({Skill{"Alpha", "Alpha", "", root}});
    // Stops the test if nothing came back, because the next line dereferences the optional.
    ASSERT_TRUE(offered);
    EXPECT_EQ((*offered)["input_schema"]["properties"]["skill_id"]["enum"], Json::array({"Alpha"}));
    // The haptic's name is taken from the call's parameters, and false selects the wording for a
    // call still running.
    EXPECT_EQ(SharedTools::statusLine(AgentTool{"remove_haptic", {{"name", "tap"}}, std::nullopt, "i"}, false),
              QStringLiteral("Removing the tap haptic..."));
    EXPECT_TRUE(SharedTools::hapticsToolNames().contains(QStringLiteral("list_haptics")));
}

} // namespace
} // namespace vosk
