#include "Core/Packs/IOSAppPack.h"
#include "TestLocations.h"

#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/PackOutputs.h"
#include "Support/PromptResources.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

duzudevi::AgentTool call(const QString& name, const Json& parameters = Json::object(), const QString& id = "call-1")
{
    duzudevi::AgentTool tool;
    tool.name = name;
    tool.parameters = parameters;
    tool.invocationID = id;
    return tool;
}

class IOSAppPackTest : public ::testing::Test {
protected:
    IOSAppPackTest() { studio = environment.projectFolder("Studio"); }

    // A repository in the project with an Xcode project (and the key manager when asked).
    void appRepository(const QString& name, bool keyManager = false)
    {
        testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        environment.temp.writeFile("projects/Studio/" + name + "/App.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
        environment.temp.makeFolder("projects/Studio/" + name + "/App");
        if (keyManager) {
            environment.temp.writeFile("projects/Studio/" + name + "/App/Utils/ApiKeyManager.swift", "struct K {}\n");
            environment.temp.writeFile("projects/Studio/" + name + "/App/ENCRYPTED_KEYS.plist", "<plist/>\n");
        }
        RunConfigurationStore::setRepoType(RepoType::iOSApp, name, studio);
    }

    PackOutput output() const
    {
        const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(studio));
        return pack.output(probe.repositoryProbes(RepoType::iOSApp), probe);
    }

    PackToolOutcome run(const duzudevi::AgentTool& tool) const
    {
        return testsupport::runTask(pack.run(tool, duzudevi::AgentScope(studio), {}));
    }

    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    testing::ScopedRecordingAnalytics analytics;
    QString studio;
    IOSAppPack pack;
};

TEST_F(IOSAppPackTest, TheProjectsOwnFolderGetsToolsWithoutARepositoryArgument)
{
    testsupport::initRepository(environment.temp, "projects/Studio");
    RunConfigurationStore::setRepoType(RepoType::iOSApp, ".", studio);
    const PackOutput own = output();

    EXPECT_EQ(tests::toolNamesOf(own), (QStringList{"xcode_build", "open_simulator", "xcode_run_command", "create_device_install_link"}));
    for (const Json& tool : own.tools)
        EXPECT_FALSE(tool["input_schema"]["properties"].contains("repository")) << tool["name"];
    EXPECT_EQ(own.tools[1]["input_schema"]["required"], Json::array());
    // Without an Xcode project the project tools' blocks give way to the one that says so.
    EXPECT_EQ(own.promptSections, (QStringList{"The ios_app_mac block.", "The ios_app_no_project_tools block."}));
    ASSERT_EQ(own.sharedTools.size(), 1u);
    EXPECT_EQ(own.sharedTools[0], (SharedToolRequest{SharedTool::runCheck, {"."}, false}));
}

TEST_F(IOSAppPackTest, XcodeProjectsBringTheProjectBlocksAndKeyManagersTheApiKeyTools)
{
    appRepository("App", true);
    appRepository("Kit");
    const PackOutput both = output();

    EXPECT_EQ(both.promptSections, (QStringList{"The ios_app_mac block.", "The ios_app_project_tools block.",
                                                "The ios_app_image_tools block.", "The ios_app_template block."}));
    ASSERT_EQ(both.sharedTools.size(), 2u);
    EXPECT_EQ(both.sharedTools[0], (SharedToolRequest{SharedTool::runCheck, {"App", "Kit"}, false}));
    EXPECT_EQ(both.sharedTools[1], (SharedToolRequest{SharedTool::apiKeys, {"App"}, true}));
    const Json& simulator = both.tools[1];
    EXPECT_EQ(simulator["input_schema"]["properties"]["repository"]["enum"], Json::array({"App", "Kit"}));
    EXPECT_EQ(simulator["input_schema"]["properties"]["repository"]["description"],
              "The iOS app to run: one of the repositories tagged as an iOS app.");
    EXPECT_EQ(simulator["input_schema"]["required"], Json::array({"repository"}));
    EXPECT_EQ(simulator["description"].get<std::string>().find("Repositories tagged"), std::string::npos);
}

TEST_F(IOSAppPackTest, TheIOSSkillsComeListedUnderTheirBlockWithLoadSkill)
{
    prompts.write("ios_app_skills", "SKILLS\n");
    appRepository("App");
    for (const char* skill : {"Alpha", "beta"}) {
        const QString document = QStringLiteral("Skills/ios/") + skill + "/SKILL.md";
        prompts.folder.makeFolder(QStringLiteral("Skills/ios/") + skill);
        ASSERT_TRUE(QFile::copy(TARNWICK_FIXTURE_RESOURCES_FOLDER "/" + document, prompts.folder.filePath(document)));
    }
    const PackOutput withSkills = output();
    ASSERT_EQ(withSkills.skills.size(), 2u);
    EXPECT_EQ(withSkills.skills[0].id, "Alpha");
    EXPECT_TRUE(withSkills.promptSections.last().startsWith("SKILLS\n- Alpha: ")) << withSkills.promptSections.last().toStdString();
    const PackOutput combined = CapabilityPack::combinedOutput(ProjectProbe::make(duzudevi::AgentScope(studio)));
    EXPECT_EQ(combined.tools.back()["name"], "load_skill");
}

TEST_F(IOSAppPackTest, OpeningTheSimulatorChecksTheTagThenTheChat)
{
    appRepository("App");
    testsupport::initRepository(environment.temp, "projects/Studio/Site");
    RunConfigurationStore::setRepoType(RepoType::webApp, "Site", studio);

    EXPECT_EQ(run(call("open_simulator", {{"repository", "Site"}})).message,
              "Site is not tagged as an iOS app. Tag it with set_repo_type first.");
    EXPECT_EQ(run(call("open_simulator", {{"repository", "App"}})).message,
              "The simulator was not opened: the chat that made this call could not be found. Tell the user they can tap Run.");
    ToolCallThreads::registerCalls({"call-2"}, {std::nullopt, "chat-1", "chat-1"});
    const PackToolOutcome closed = run(call("open_simulator", {{"repository", "App"}}, "call-2"));
    ToolCallThreads::removeThread("chat-1");
    EXPECT_FALSE(closed.success);
    EXPECT_EQ(closed.message, "The simulator was not opened: the user is not in this chat with the app open right now. "
                              "Tell them they can tap Run.");
    EXPECT_EQ(pack.statusLine(call("open_simulator", {}, "call-2"), false), "Opening the simulator...");
    EXPECT_EQ(pack.statusLine(call("open_simulator", {}, "call-2"), true), "Did not open the simulator");
}

TEST_F(IOSAppPackTest, BuildingSaysPlainlyThatXcodeIsNotHereAndReportsTheBuild)
{
    appRepository("App");
    EXPECT_EQ(run(call("xcode_build", {{"repository", "App"}, {"configuration", "debug"}})).message,
              "configuration must be Debug or Release.");
    const PackToolOutcome built = run(call("xcode_build", {{"repository", "App"}, {"configuration", "Release"}}));
    EXPECT_FALSE(built.success);
    EXPECT_EQ(built.message, "Xcode is not available on this computer, so iOS apps cannot be built or run here. Tell the user.");

    ASSERT_TRUE(testsupport::waitUntil([this] { return !analytics.client().events("xcode_build_failed").isEmpty(); }));
    const auto started = analytics.client().events("xcode_build_started");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].properties.value("configuration").toString(), "Release");
    EXPECT_EQ(started[0].properties.value("uses_workspace"), false);
    EXPECT_EQ(started[0].properties.value("has_scheme"), false);
    EXPECT_EQ(started[0].properties.value("local"), true);
    EXPECT_TRUE(analytics.client().events("xcode_build_failed")[0].properties.contains("latency_ms"));
}

TEST_F(IOSAppPackTest, CommandsGoToTheBuildMachineAfterTheirArgumentsAreChecked)
{
    appRepository("App");
    struct Case {
        Json parameters;
        const char* message;
    };
    const Case cases[] = {
        {{{"command", " \n"}}, "command is required."},
        {{{"command", "xcodebuild -list"}, {"env", {"=A"}}}, "env entry =A must be KEY=VALUE."},
        {{{"command", "xcodebuild -list"}, {"cwd", "App"}, {"timeout_seconds", 99999}, {"sync", "yes"}},
         "The command did not run: Could not establish connection to build machine. Code correctness could not be "
         "verified. Do not attempt to build again during this conversation."},
    };
    for (const Case& c : cases) {
        const PackToolOutcome outcome = run(call("xcode_run_command", c.parameters));
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.message, c.message) << c.parameters.dump();
    }
    ASSERT_TRUE(testsupport::waitUntil([this] { return !analytics.client().events("xcode_command_failed").isEmpty(); }));
    EXPECT_EQ(analytics.client().events("xcode_command_started")[0].properties.value("sync"), true);
    EXPECT_EQ(analytics.client().events("xcode_command_failed")[0].properties.value("reason").toString(), "machine_unavailable");
}

TEST_F(IOSAppPackTest, StatusLinesNameWhatRuns)
{
    struct Case {
        QString name;
        Json parameters;
        bool finished;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"xcode_build", Json::object(), false, "Building the app..."},
        {"xcode_build", {{"repository", "App"}}, true, "Finished building App"},
        {"xcode_build", {{"scheme", ""}, {"repository", "App"}}, false, "Building ..."},
        {"create_device_install_link", Json::object(), false, "Creating an iPhone install link..."},
        {"create_device_install_link", Json::object(), true, "Finished the install-link request"},
        {"xcode_run_command", {{"command", "\n\nxcodebuild -scheme App -destination 'platform=iOS Simulator'\nls"}}, false,
         "Running `xcodebuild -scheme App -destination 'pla…`..."},
        {"xcode_run_command", {{"command", "ls"}}, true, "Ran `ls`"},
        {"generate_mockup", Json::object(), false, "Drawing the mockup..."},
        {"generate_app_icon", Json::object(), true, "Made the app icon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack.statusLine(call(c.name, c.parameters), c.finished), c.line) << c.name.toStdString();
    EXPECT_EQ(run(call("generate_mockup")).message,
              "item_id and title are required: the ticket's id and the mockup's title.");
    EXPECT_EQ(run(call("nothing")).message, "Unknown tool nothing.");
}

} // namespace
} // namespace vosk
