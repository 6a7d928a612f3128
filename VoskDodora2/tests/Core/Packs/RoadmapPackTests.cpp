/*
 * Checks which tools and prompt sections the roadmap pack offers for a project, and what its calls
 * answer. Output is worked out from a new probe of the project's folder whenever a test asks, so a
 * test changes the files or the switch and asks again. The fixture writes short prompt blocks that
 * contain their own names, so an expected section shows which block was chosen.
 */
#include "Core/Packs/RoadmapPack.h"

#include "Core/Probes/ProjectProbe.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/PackOutputs.h"
#include "Support/PromptResources.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

class RoadmapPackTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so prompts can be written to. Each block
    // ends in a newline that the expected sections lack: the text is trimmed on its way into the
    // output.
    RoadmapPackTest()
    {
        for (const char* block : {"roadmap_app", "roadmap_game", "roadmap_app_and_game", "roadmap_glyphs",
                                  "roadmap_mockups", "roadmap_off"})
            prompts.write(block, QString("The %1 block.\n").arg(block));
    }

    // An iOS app from the template (with the key manager) at the project's root.
    void appFromTemplate()
    {
        // The repository lies one level below the project root, and the tag names it by its path
        // from there, App. With these files in place the tests expect generate_mockup and the
        // mockups block.
        testsupport::initRepository(environment.temp, "projects/Studio/App");
        environment.temp.writeFile("projects/Studio/App/App.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
        environment.temp.writeFile("projects/Studio/App/App/Utils/ApiKeyManager.swift", "struct K {}\n");
        environment.temp.writeFile("projects/Studio/App/App/ENCRYPTED_KEYS.plist", "<plist/>\n");
        RunConfigurationStore::setRepoType(RepoType::iOSApp, "App", studio);
    }

    // Probes anew on each call and keeps nothing, so a change made between two calls shows in the
    // second.
    PackOutput output() const { return pack.output({}, ProjectProbe::make(duzudevi::AgentScope(studio))); }

    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    // Uses environment, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString studio = environment.projectFolder("Studio");
    RoadmapPack pack;
};

TEST_F(RoadmapPackTest, IsTheFifthPackForEveryChatAndOwnsTheRoadmapTools)
{
    // Stops the test unless there are five packs, as the lines below read index 4.
    ASSERT_EQ(CapabilityPack::all().size(), 5u);
    EXPECT_NE(dynamic_cast<const RoadmapPack*>(CapabilityPack::all()[4].get()), nullptr);
    EXPECT_TRUE(pack.scope().isAlways());
    // Compares pointers, so the lookup by tool name must lead to the very pack in the list, not to
    // an equal one.
    for (const char* name : {"add_roadmap_items", "update_roadmap_item", "remove_roadmap_items"})
        EXPECT_EQ(CapabilityPack::packForTool(name), CapabilityPack::all()[4]) << name;
}

// What the pack offers by what the project's root holds and by the switch.
TEST_F(RoadmapPackTest, OutputFollowsTheProbeAndTheSwitch)
{
    const QStringList roadmapTools{"add_roadmap_items", "update_roadmap_item", "remove_roadmap_items"};
    EXPECT_TRUE(output().tools.empty()) << "no app or game: no roadmap";
    EXPECT_TRUE(output().promptSections.isEmpty());

    // From here the steps build on one another. A game alone gives the three ticket tools and no
    // mockup tool.
    tests::makeRoadmapApply(environment.temp, "projects/Studio");
    EXPECT_EQ(tests::toolNamesOf(output()), roadmapTools);
    EXPECT_EQ(output().promptSections, (QStringList{"The roadmap_game block.", "The roadmap_glyphs block."}));

    // With an app beside the game, the combined block replaces the game block instead of joining
    // it, and generate_mockup follows the ticket tools.
    appFromTemplate();
    EXPECT_EQ(tests::toolNamesOf(output()), roadmapTools + QStringList{"generate_mockup"});
    EXPECT_EQ(output().promptSections, (QStringList{"The roadmap_app_and_game block.", "The roadmap_glyphs block.",
                                                    "The roadmap_mockups block."}));

    // The switch outweighs what the probe finds: app and game are still there, yet the tools are
    // gone and one block remains.
    RoadmapSwitch::setOff(studio, true);
    EXPECT_TRUE(output().tools.empty());
    EXPECT_EQ(output().promptSections, (QStringList{"The roadmap_off block."}));
}

TEST_F(RoadmapPackTest, AnAppAloneGetsTheAppBlockAndTheCallsRunWithTheirLines)
{
    appFromTemplate();
    EXPECT_EQ(output().promptSections, (QStringList{"The roadmap_app block.", "The roadmap_glyphs block.",
                                                    "The roadmap_mockups block."}));
    // The ticket has to be on disk before the call, which finds it by its id.
    tests::writeProjectRoadmap(studio, tests::roadmapOf({tests::roadmapTicket("t1", "Map")}));
    duzudevi::AgentTool update;
    update.name = "update_roadmap_item";
    update.parameters = {{"id", "t1"}, {"status", "done"}};
    const PackToolOutcome outcome = testsupport::runTask(pack.run(update, duzudevi::AgentScope(studio), {}));
    // The count is taken after the change: the one ticket is now done, hence 1 of 1.
    EXPECT_EQ(outcome.message, "Updated the ticket t1.\n\nRoadmap (1 of 1 done):\n- [t1] DONE: Map");
    EXPECT_EQ(pack.statusLine(update, false), "Updating the roadmap...");
    EXPECT_EQ(pack.statusLine(update, true), "Updated the roadmap");
    // A tool of another pack gets no status line, and running it gives an answer in words.
    duzudevi::AgentTool other;
    other.name = "xcode_build";
    EXPECT_EQ(pack.statusLine(other, false), std::nullopt);
    EXPECT_EQ(testsupport::runTask(pack.run(other, duzudevi::AgentScope(studio), {})).message, "Unknown tool xcode_build.");
}

} // namespace
} // namespace vosk
