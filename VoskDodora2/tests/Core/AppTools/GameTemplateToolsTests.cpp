// The game template's tools as the agent reaches them: a game project made
// by create_project, then create_game through the app's tool manager with the
// shipped templates, and the tools the next round offers.

#include "Core/AppTools/AppToolManager.h"
#include "Core/Application/AppResources.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/ProjectTools/ProjectCreation.h"
#include "Core/ProjectTools/ProjectToolsFixture.h"

#include "GitCommandLine.h"
#include "ScopedEnvironmentVariable.h"
#include "TestLocations.h"
#include "TestToolManager.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vosk::testing {
namespace {

using duzudevi::Json;

// Runs the game template's tools against real folders and git repositories, to check both what
// they write and when they are offered. A test first makes a project through createProject, which
// moves the chat into the new folder, and takes the chat's scope from there. That one scope then
// drives everything: calls run through the app's tool manager with it, and the offered tools are
// worked out from it again on each request. Files, commits and tool lists are therefore compared
// before and after a call on the same scope.
class GameTemplateToolsTest : public ProjectToolsFixture {
protected:
    // A new game project in the remembered folder; the chat moves into it.
    duzudevi::AgentScope newGame(const QString& chatID, const QString& name)
    {
        // Waits for the creation to finish, because the scope returned below is looked up from the
        // chat and would otherwise not be the new project's yet. The check is an EXPECT since
        // gtest's ASSERT cannot be used in a method that returns a value.
        const PackToolOutcome created = outcomeOf(start(ProjectTools::createProject(
            {{"name", name.toStdString()}, {"template", "game"}}, chatID, duzudevi::CancellationToken(), handOffWait())));
        EXPECT_TRUE(created.success) << created.message.toStdString();
        return ChatLookup::scope(chatID);
    }

    duzudevi::ToolExecutionResult call(const QString& name, const Json& parameters, const duzudevi::AgentScope& scope)
    {
        // Both ids are derived from the tool's name, so two calls of the same tool in one test
        // carry the same ids.
        duzudevi::AgentTool tool;
        tool.name = name;
        tool.parameters = parameters;
        tool.toolUseId = "use-" + name;
        tool.invocationID = "call-" + name;
        return testsupport::runTask(AppToolManager::runAppTool(tool, scope, {}));
    }

    QStringList offered(const duzudevi::AgentScope& scope)
    {
        // Asks the manager anew each time, so a list taken after a call shows what that call
        // changed in the project.
        QStringList names;
        for (const Json& tool : manager->toolDefinitions(scope))
            names.append(QString::fromStdString(tool["name"].get<std::string>()));
        return names;
    }

    static QByteArray contents(const QString& path)
    {
        // A file that cannot be opened gives empty bytes, so a missing file and an empty one look
        // the same to the checks that use this.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before the manager, as members are built in this order: the variable already points
    // at the shipped templates when the manager is made, and is still set when it goes.
    testsupport::ScopedEnvironmentVariable shippedResources{AppResources::overrideVariable,
                                                            TARNWICK_RESOURCES_FOLDER "/tarnwick"};
    std::shared_ptr<AppToolManager> manager
        = std::make_shared<AppToolManager>(std::make_shared<testsupport::IncrementalTestToolManager>());
};

TEST_F(GameTemplateToolsTest, CreateGameSetsUpANewGameProjectInEachEngine)
{
    const QString code = rememberedFolder(QStringLiteral("code"));
    // One row for each engine: the argument create_game takes, the name its messages use, and the
    // library files expected in the project. For example "three" is reported as "Three.js" and
    // brings four files under vendor/three.
    const struct {
        const char* name;
        const char* engine;
        const char* engineInTexts;
        QStringList engineFiles;
    } games[] = {
        {"Asteroids", "phaser", "Phaser 4", {"vendor/phaser.min.js", "vendor/phaser-LICENSE.md"}},
        {"Rover", "three", "Three.js",
         {"vendor/three/three.module.min.js", "vendor/three/three.module.js", "vendor/three/three.core.js",
          "vendor/three/LICENSE"}},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        // Each round has a chat of its own, because newGame moves the chat into the project it
        // makes.
        const QString chat = runningChat(std::nullopt);
        const duzudevi::AgentScope scope = newGame(chat, game.name);
        const QString folder = code + u'/' + game.name;
        ASSERT_EQ(scope.root(), folder);
        // An empty game project is offered the tool that sets it up but not the ones that need the
        // template. The checks after the setup expect the reverse.
        EXPECT_TRUE(offered(scope).contains("create_game"));
        EXPECT_FALSE(offered(scope).contains("generate_game_icon"));

        const duzudevi::ToolExecutionResult setUp = call("create_game", {{"engine", game.engine}}, scope);
        ASSERT_TRUE(setUp.success) << setUp.message.toStdString();
        EXPECT_TRUE(setUp.message.startsWith(QString("%1 is set up as a %2 game: ").arg(game.name, game.engineInTexts)))
            << setUp.message.toStdString();
        EXPECT_TRUE(setUp.message.contains(" files written and committed as the initial commit.")) << setUp.message.toStdString();
        EXPECT_EQ(setUp.affectedFilePath, "index.html");

        // A missing or malformed game.json parses to an empty object, so both values read as empty
        // strings and the comparisons fail without a crash.
        const QJsonObject manifest = QJsonDocument::fromJson(contents(folder + "/game.json")).object();
        EXPECT_EQ(manifest.value("engine").toString(), game.engine);
        EXPECT_EQ(manifest.value("name").toString(), game.name);
        EXPECT_TRUE(contents(folder + "/index.html").contains(QString("<title>%1</title>").arg(game.name).toUtf8()));
        EXPECT_EQ(contents(folder + "/src/haptics.js"), GameHapticLibrary::manifestTemplate().toUtf8());
        // The engine's own files are joined with those both engines share. A file that was never
        // written reads as empty and fails here with its name.
        for (const QString& file : game.engineFiles + QStringList{"src/main.js", "src/icons.js", "vendor/symbols.js"})
            EXPECT_FALSE(contents(folder + u'/' + file).isEmpty()) << file.toStdString();
        // The format prints one subject line per commit, so the exact match also proves that there
        // is only one commit.
        EXPECT_EQ(testsupport::gitOutput({"-C", folder, "log", "--format=%s"}), "Initial commit\n");
        // No output from the porcelain status means no file was left changed or untracked after
        // the commit.
        EXPECT_EQ(testsupport::gitOutput({"-C", folder, "status", "--porcelain"}), QString());

        // From the next round the repository is the template and its tools come.
        const ProjectProbe probe = ProjectProbe::make(scope);
        // Must hold before the next line, which reads the first repository by index.
        ASSERT_EQ(probe.repositories.size(), 1u);
        EXPECT_TRUE(probe.repositories[0].hasGameTemplate);
        EXPECT_TRUE(offered(scope).contains("generate_game_icon"));
        EXPECT_FALSE(offered(scope).contains("create_game"));
        EXPECT_EQ(manager->statusText(duzudevi::AgentTool{"create_game", {{"engine", game.engine}}, {}, "x"}, true),
                  QString("Set the game up with %1").arg(game.engineInTexts));

        // Asks for "three" in both rounds: for Asteroids that is another engine, for Rover the
        // same one. Both are refused, so a project that is set up can neither switch engine nor be
        // written again.
        const duzudevi::ToolExecutionResult again = call("create_game", {{"engine", "three"}}, scope);
        EXPECT_FALSE(again.success);
        EXPECT_TRUE(again.message.contains(QString("%1 is already set up as the Game template; build on its files.")
                                               .arg(game.name)))
            << again.message.toStdString();
    }
}

TEST_F(GameTemplateToolsTest, ARefusedCreateGameWritesNothing)
{
    // The returned path is not needed, but the folder has to be remembered before newGame can
    // place a project in it.
    rememberedFolder(QStringLiteral("code"));
    const duzudevi::AgentScope scope = newGame(looseChat, "Pinball");
    const QString folder = *scope.root();

    const duzudevi::ToolExecutionResult godot = call("create_game", {{"engine", "godot"}}, scope);
    EXPECT_FALSE(godot.success);
    EXPECT_TRUE(godot.message.contains("engine must be phaser (a 2D game) or three (a 3D game)."))
        << godot.message.toStdString();
    // The engine is a valid one here, so the refusal can come only from the repository's name.
    const duzudevi::ToolExecutionResult elsewhere = call("create_game", {{"engine", "phaser"}, {"repository", "Nope"}}, scope);
    EXPECT_FALSE(elsewhere.success);
    EXPECT_TRUE(elsewhere.message.contains("Nope is not one of the repositories this chat reaches (.)."))
        << elsewhere.message.toStdString();
    const duzudevi::ToolExecutionResult icon = call("generate_game_icon", {{"prompt", "A pinball table."}}, scope);
    EXPECT_FALSE(icon.success);
    EXPECT_TRUE(icon.message.contains("Pinball is not the Game template (its game.json does not name Phaser or "
                                      "Three.js), so the template's tools do not apply to it."))
        << icon.message.toStdString();

    // Without QDir::Hidden the listing leaves out hidden entries, so the project's .git folder
    // does not count as something written.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Lists the commits of every ref and prints nothing when there are none, whereas git log would
    // fail in a repository without commits.
    EXPECT_EQ(testsupport::gitOutput({"-C", folder, "rev-list", "--all"}), QString());
}

} // namespace
} // namespace vosk::testing
