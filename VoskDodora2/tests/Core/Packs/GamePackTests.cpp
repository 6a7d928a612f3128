#include "Core/Packs/GamePack.h"

#include "Core/Probes/ProjectProbe.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Support/PackOutputs.h"
#include "Support/PromptResources.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <memory>

namespace vosk::GamePackTesting {
namespace {

using duzudevi::Json;

// What a game repository holds.
enum class Holding { nothing, phaser, three, otherEngine, phaserWithoutIcons };

duzudevi::AgentTool gameCall(const QString& name, const Json& parameters = Json::object())
{
    duzudevi::AgentTool tool;
    tool.name = name;
    tool.parameters = parameters;
    tool.invocationID = QStringLiteral("call-1");
    return tool;
}

// A project "Studio" whose repositories are tagged as games.
struct Studio {
    Studio() { folder = environment.projectFolder("Studio"); }

    void game(const QString& name, Holding holding) const
    {
        testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        RunConfigurationStore::setRepoType(RepoType::game, name, folder);
        if (holding == Holding::nothing)
            return;
        const QString path = "projects/Studio/" + name + "/";
        const char* engine = holding == Holding::three ? "three" : holding == Holding::otherEngine ? "godot" : "phaser";
        environment.temp.writeFile(path + "game.json", QByteArray("{\"engine\": \"") + engine + "\"}");
        QStringList files{"index.html", "src/main.js", "src/haptics.js", "vendor/symbols.js"};
        files.append(holding == Holding::three ? "vendor/three/three.module.min.js" : "vendor/phaser.min.js");
        if (holding != Holding::phaserWithoutIcons)
            files.append("src/icons.js");
        for (const QString& file : files)
            environment.temp.writeFile(path + file, "// file\n");
    }

    PackOutput output(const GamePack& pack) const
    {
        const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(folder));
        return pack.output(probe.repositoryProbes(RepoType::game), probe);
    }

    tests::ScopedProjectsEnvironment environment;
    QString folder;
};

class GamePackTest : public ::testing::Test {
protected:
    GamePackTest()
    {
        for (const char* block : {"game_mac", "game_empty", "game_2d", "game_3d", "game_template", "game_other",
                                  "game_skills_2d", "game_skills_3d"})
            prompts.write(block, QString("The %1 block.\n").arg(block));
        skill("game", "phaser-scenes", "Scenes and their order.");
        skill("game", "phaser-input", "Keys and pointers.");
        skill("game3d", "three-camera", "Cameras that follow.");
    }

    void skill(const QString& group, const QString& id, const QString& description) const
    {
        prompts.folder.writeFile("Skills/" + group + "/" + id + "/SKILL.md",
                                 ("---\nname: " + id + "\ndescription: " + description + "\n---\nNotes.\n").toUtf8());
    }

    PackToolOutcome run(const Studio& studio, const duzudevi::AgentTool& tool) const
    {
        return testsupport::runTask(pack.run(tool, duzudevi::AgentScope(studio.folder), {}));
    }

    tests::ScopedPromptResources prompts;
    GamePack pack;
};

QStringList skillIdsOf(const PackOutput& output)
{
    QStringList ids;
    for (const Skill& skill : output.skills)
        ids.append(skill.id);
    return ids;
}

TEST_F(GamePackTest, TheOutputFollowsWhatEachGameRepositoryHolds)
{
    const QString listing2D = "- phaser-input: Keys and pointers.\n- phaser-scenes: Scenes and their order.";
    const QString listing3D = "- three-camera: Cameras that follow.";
    const struct {
        const char* name;
        std::vector<std::pair<QString, Holding>> repositories;
        QStringList tools;
        QStringList sections;
        QStringList skills;
        std::vector<SharedToolRequest> shared;
    } cases[] = {
        {"an empty repository",
         {{"Blank", Holding::nothing}},
         {"create_game"},
         {"The game_mac block.", "The game_empty block."},
         {},
         {{SharedTool::runCheck, {"Blank"}, true}}},
        {"a Phaser template",
         {{"Flappy", Holding::phaser}},
         {"generate_game_icon"},
         {"The game_mac block.", "The game_2d block.", "The game_template block.",
          "The game_skills_2d block.\n" + listing2D},
         {"phaser-input", "phaser-scenes"},
         {{SharedTool::haptics, {"Flappy"}, true}, {SharedTool::runCheck, {"Flappy"}, true}}},
        {"a Three.js template",
         {{"Racer", Holding::three}},
         {"generate_game_icon", "generate_3d_models", "list_3d_models", "search_3d_model_animations",
          "add_3d_model_animations", "remove_3d_model_animations"},
         {"The game_mac block.", "The game_3d block.", "The game_template block.",
          "The game_skills_3d block.\n" + listing3D},
         {"three-camera"},
         {{SharedTool::haptics, {"Racer"}, true}, {SharedTool::runCheck, {"Racer"}, true}}},
        {"both engines and an empty repository, Phaser first whatever the order",
         {{"Blank", Holding::nothing}, {"Racer", Holding::three}, {"Tetris", Holding::phaser}},
         {"create_game", "generate_game_icon", "generate_3d_models", "list_3d_models", "search_3d_model_animations",
          "add_3d_model_animations", "remove_3d_model_animations"},
         {"The game_mac block.", "The game_empty block.", "The game_2d block.", "The game_3d block.",
          "The game_template block.",
          "The game_skills_2d block. The game_skills_3d block.\n" + listing2D + "\n" + listing3D},
         {"phaser-input", "phaser-scenes", "three-camera"},
         {{SharedTool::haptics, {"Racer", "Tetris"}, true}, {SharedTool::runCheck, {"Blank", "Racer", "Tetris"}, true}}},
        {"two Phaser templates add the engine's block once",
         {{"Flappy", Holding::phaser}, {"Pong", Holding::phaser}},
         {"generate_game_icon"},
         {"The game_mac block.", "The game_2d block.", "The game_template block.",
          "The game_skills_2d block.\n" + listing2D},
         {"phaser-input", "phaser-scenes"},
         {{SharedTool::haptics, {"Flappy", "Pong"}, true}, {SharedTool::runCheck, {"Flappy", "Pong"}, true}}},
        {"another engine",
         {{"Godot", Holding::otherEngine}},
         {},
         {"The game_mac block.", "The game_other block."},
         {},
         {{SharedTool::runCheck, {"Godot"}, true}}},
        {"a template missing a file, beside an empty repository",
         {{"Blank", Holding::nothing}, {"Broken", Holding::phaserWithoutIcons}},
         {"create_game"},
         {"The game_mac block.", "The game_empty block.", "The game_other block."},
         {},
         {{SharedTool::runCheck, {"Blank", "Broken"}, true}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Studio studio;
        for (const auto& [name, holding] : each.repositories)
            studio.game(name, holding);
        const PackOutput made = studio.output(pack);
        EXPECT_EQ(tests::toolNamesOf(made), each.tools);
        EXPECT_EQ(made.promptSections, each.sections);
        EXPECT_EQ(skillIdsOf(made), each.skills);
        EXPECT_EQ(made.sharedTools, each.shared);
        EXPECT_TRUE(made.agents.empty());
    }
}

TEST_F(GamePackTest, EachToolListsOnlyItsOwnRepositories)
{
    Studio studio;
    studio.game("Blank", Holding::nothing);
    studio.game("Racer", Holding::three);
    studio.game("Tetris", Holding::phaser);
    const PackOutput made = studio.output(pack);
    ASSERT_EQ(made.tools.size(), 7u);
    EXPECT_EQ(made.tools[0]["input_schema"]["properties"]["repository"]["enum"], Json::array({"Blank"}));
    EXPECT_EQ(made.tools[1]["input_schema"]["properties"]["repository"]["enum"], Json::array({"Racer", "Tetris"}));
    EXPECT_EQ(made.tools[1]["input_schema"]["required"], Json::array({"prompt", "repository"}));
    // The 3D model tools only for the Three.js game.
    for (std::size_t tool = 2; tool < made.tools.size(); ++tool)
        EXPECT_EQ(made.tools[tool]["input_schema"]["properties"]["repository"]["enum"], Json::array({"Racer"}));
}

TEST_F(GamePackTest, ABlankSkillsHeadLeavesAnEmptySectionButKeepsTheSkills)
{
    prompts.write("game_skills_2d", " \n");
    Studio studio;
    studio.game("Flappy", Holding::phaser);
    const PackOutput made = studio.output(pack);
    EXPECT_EQ(made.promptSections.last(), QString());
    EXPECT_EQ(skillIdsOf(made), (QStringList{"phaser-input", "phaser-scenes"}));
}

TEST_F(GamePackTest, WithoutSkillsThereIsNoSkillsSection)
{
    tests::ScopedPromptResources bare;
    for (const char* block : {"game_mac", "game_2d", "game_template", "game_skills_2d"})
        bare.write(block, QString("The %1 block.\n").arg(block));
    Studio studio;
    studio.game("Flappy", Holding::phaser);
    const PackOutput made = studio.output(pack);
    EXPECT_EQ(made.promptSections,
              (QStringList{"The game_mac block.", "The game_2d block.", "The game_template block."}));
    EXPECT_TRUE(made.skills.empty());
}

TEST_F(GamePackTest, StatusLinesNameTheEngineOnlyWhenItIsExact)
{
    const struct {
        Json parameters;
        const char* engine;
    } cases[] = {
        {{{"engine", "phaser"}}, "Phaser 4"},
        {{{"engine", "three"}}, "Three.js"},
        {{{"engine", "Phaser"}}, "the game"},
        {{{"engine", " three"}}, "the game"},
        {{{"engine", 3}}, "the game"},
        {Json::object(), "the game"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.parameters.dump());
        EXPECT_EQ(pack.statusLine(gameCall("create_game", each.parameters), false),
                  QString("Setting the game up with %1...").arg(each.engine));
        EXPECT_EQ(pack.statusLine(gameCall("create_game", each.parameters), true),
                  QString("Set the game up with %1").arg(each.engine));
    }
    EXPECT_EQ(pack.statusLine(gameCall("generate_game_icon"), false), "Drawing the game's icon...");
    EXPECT_EQ(pack.statusLine(gameCall("generate_game_icon"), true), "Made the game's icon");
    EXPECT_EQ(pack.statusLine(gameCall("list_haptics"), true), std::nullopt);
}

TEST_F(GamePackTest, TheTemplateCheckRefusesBeforeAnyToolRuns)
{
    Studio studio;
    studio.game("Broken", Holding::phaserWithoutIcons);
    studio.game("Godot", Holding::otherEngine);
    studio.game("Flappy", Holding::phaser);
    testsupport::initRepository(studio.environment.temp, "projects/Studio/Site");
    RunConfigurationStore::setRepoType(RepoType::webApp, "Site", studio.folder);

    const struct {
        const char* tool;
        Json parameters;
        QString refusal;
    } cases[] = {
        {"generate_game_icon", {{"repository", "Site"}, {"prompt", "x"}}, "Site is not tagged as a game."},
        {"generate_game_icon", {{"repository", "Broken"}, {"prompt", "x"}},
         "Broken is not the Game template (it is missing src/icons.js), so the template's tools do not apply to it."},
        {"generate_game_icon", {{"repository", "Godot"}, {"prompt", "x"}},
         "Godot is not the Game template (its game.json does not name Phaser or Three.js), so the template's tools do "
         "not apply to it."},
        {"generate_game_icon", {{"repository", "Nowhere"}, {"prompt", "x"}},
         "Nowhere is not one of the repositories this chat reaches (Broken, Flappy, Godot, Site)."},
        {"draw_game_map", {{"repository", "Site"}}, "Site is not tagged as a game."},
        {"draw_game_map", {{"repository", "Flappy"}}, "Unknown tool draw_game_map."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.parameters.dump());
        EXPECT_EQ(run(studio, gameCall(each.tool, each.parameters)), PackToolOutcome::failure(each.refusal));
    }
    EXPECT_FALSE(studio.environment.temp.exists("projects/Studio/Broken/assets"));
}

TEST_F(GamePackTest, TheIconIsTheRepositorysAssetsIconFile)
{
    Studio studio;
    studio.game("Flappy", Holding::phaser);
    studio.game("Racer", Holding::three);
    studio.environment.temp.writeFile("projects/Studio/Flappy/assets/icon.png", "png");
    studio.environment.temp.makeFolder("projects/Studio/Racer/assets/icon.png");
    const std::vector<RepositoryProbe> games
        = ProjectProbe::make(duzudevi::AgentScope(studio.folder)).repositoryProbes(RepoType::game);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(pack.iconURL(games[0]), studio.folder + "/Flappy/assets/icon.png");
    EXPECT_EQ(pack.iconURL(games[1]), std::nullopt);
}

TEST_F(GamePackTest, ThePackListOffersTheGamePackFourthAndRoutesItsTools)
{
    const auto& packs = CapabilityPack::all();
    ASSERT_EQ(packs.size(), 5u);
    EXPECT_NE(dynamic_cast<const GamePack*>(packs[3].get()), nullptr);
    EXPECT_EQ(CapabilityPack::packForTool("create_game"), packs[3]);
    EXPECT_EQ(CapabilityPack::packForTool("generate_game_icon"), packs[3]);
    for (const char* tool : {"generate_3d_models", "list_3d_models", "search_3d_model_animations", "add_3d_model_animations",
                             "remove_3d_model_animations"})
        EXPECT_EQ(CapabilityPack::packForTool(tool), packs[3]) << tool;
    EXPECT_EQ(CapabilityPack::packForRepoType(RepoType::game), packs[3]);
}

} // namespace
} // namespace vosk::GamePackTesting
