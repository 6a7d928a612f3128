/*
 * Runs the set-up task on real git repositories in a temporary projects folder and compares its
 * outcome, the files on disk and git's own answers. The fixture supplies small templates; a test
 * then makes a tagged repository with game(), puts in its way whatever the case needs, and calls
 * setUp(). Most cases check both the answer given and what the repository holds afterwards, since
 * a refusal or failure must leave no template files behind. The definition test at the end needs
 * no repository and checks how the tool's schema changes with the repositories offered.
 */
#include "Core/GameTemplate/GameSetUp.h"

#include "Core/GameTemplate/GameTemplateCopy.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Support/PromptResources.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vosk::GameSetUp {
namespace {

using duzudevi::Json;

// A project "Studio" with game repositories, and small templates of both
// engines in the resources.
class GameSetUpTest : public ::testing::Test {
protected:
    // ProjectName is the placeholder that set-up replaces with the repository's name. The 2D
    // template has three files and the 3D one two, and the tests rely on those counts in the
    // messages they expect.
    GameSetUpTest()
    {
        studio = environment.projectFolder("Studio");
        resources.folder.writeFile("Templates/Game/index.html", "<title>ProjectName</title>\n");
        resources.folder.writeFile("Templates/Game/game.json", "{\"name\": \"ProjectName\", \"engine\": \"phaser\"}\n");
        resources.folder.writeFile("Templates/Game/src/main.js", "// ProjectName\n");
        resources.folder.writeFile("Templates/Game3D/index.html", "<title>ProjectName in 3D</title>\n");
        resources.folder.writeFile("Templates/Game3D/game.json", "{\"engine\": \"three\"}\n");
    }

    // Makes a repository inside Studio and records it as a game. Both halves are needed: a
    // repository without the game tag is refused, as the Site case shows. The returned path is for
    // git and directory checks, while setUp() takes the bare name.
    QString game(const QString& name) const
    {
        const QString folder = testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        RunConfigurationStore::setRepoType(RepoType::game, name, studio);
        return folder;
    }

    // Runs the task to its end and hands back its outcome. The scope is the Studio project, so the
    // repository parameter is a name within it, such as "snake".
    PackToolOutcome setUp(const Json& parameters) const
    {
        return testsupport::runTask(setUpTemplate(parameters, duzudevi::AgentScope(studio)));
    }

    // Hidden is not among the filters, so .git is left out and a fresh repository gives an empty
    // list. Tests that care about hidden entries list the folder themselves.
    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Gives the subjects of the commits, newest first. Git log fails on a branch without commits,
    // so tests that expect none ask rev-list --all instead, which then prints nothing.
    static QStringList commitsOf(const QString& repository)
    {
        return testsupport::gitOutput({"-C", repository, "log", "--format=%s"}).split(u'\n', Qt::SkipEmptyParts);
    }

    tests::ScopedProjectsEnvironment environment;
    // A test that needs other templates declares a further one of these, which takes this one's
    // place while it lives.
    tests::ScopedPromptResources resources;
    QString studio;
};

TEST_F(GameSetUpTest, WritesTheTemplateNamedAfterTheRepositoryAndMakesTheFirstCommit)
{
    const QString snake = game("snake");
    const PackToolOutcome outcome = setUp({{"repository", "snake"}, {"engine", "phaser"}});

    // The whole outcome is compared, so a change to the wording, the path or the analytics shows
    // up here. The three files are index.html, game.json and src/main.js.
    PackToolOutcome expected = PackToolOutcome::plain(
        true, "snake is set up as a Phaser 4 game: 3 files written and committed as the initial commit. Its "
              "instructions, skills and tools are offered from your next round; read index.html and src/main.js there "
              "before building on them.");
    // The path starts at the project's folder and so includes the repository's name.
    expected.affectedFilePath = "snake/index.html";
    expected.analytics = {{"engine", "phaser"}, {"committed", true}};
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(environment.temp.readFile("projects/Studio/snake/index.html"), "<title>snake</title>\n");
    EXPECT_EQ(environment.temp.readFile("projects/Studio/snake/src/main.js"), "// snake\n");
    EXPECT_EQ(commitsOf(snake), QStringList{"Initial commit"});
    // Empty porcelain output means that every file written is in the commit, with nothing left
    // staged, changed or untracked.
    EXPECT_EQ(testsupport::gitOutput({"-C", snake, "status", "--porcelain"}), QString());
}

TEST_F(GameSetUpTest, TheEngineIsTrimmedAndLowerCasedAndNothingElsePasses)
{
    game("Racer");
    // The surrounding space and line break are dropped and the capital lowered, so " Three \n" is
    // taken as "three".
    const PackToolOutcome three = setUp({{"repository", "Racer"}, {"engine", " Three \n"}});
    EXPECT_TRUE(three.success) << three.message.toStdString();
    EXPECT_TRUE(three.message.startsWith("Racer is set up as a Three.js game: 2 files written"));
    EXPECT_EQ(three.analytics["engine"], "three");

    const QString pong = game("Pong");
    // The values cover an alias, an unknown engine, a number instead of a string, and blanks that
    // trim to nothing. The null stands for a call that leaves the parameter out.
    for (const Json& engine : {Json("3d"), Json("unity"), Json(3), Json("  "), Json()}) {
        SCOPED_TRACE(engine.dump());
        Json parameters = {{"repository", "Pong"}};
        if (!engine.is_null())
            parameters["engine"] = engine;
        EXPECT_EQ(setUp(parameters), PackToolOutcome::failure("engine must be phaser (a 2D game) or three (a 3D game)."));
    }
    // One repository serves all five refusals, so a file written by any of them would show here.
    EXPECT_EQ(entriesOf(pong), QStringList());
}

TEST_F(GameSetUpTest, OnlyAnEmptyGameRepositoryIsSetUp)
{
    // Three repositories, each refused for its own reason: Made holds a finished template, Started
    // has a file of its own, and Site is tagged as a web app.
    const QString made = game("Made");
    ASSERT_TRUE(setUp({{"repository", "Made"}, {"engine", "phaser"}}).success);
    game("Started");
    environment.temp.writeFile("projects/Studio/Started/game.json", "{\"engine\": \"phaser\"}");
    testsupport::initRepository(environment.temp, "projects/Studio/Site");
    RunConfigurationStore::setRepoType(RepoType::webApp, "Site", studio);
    // A template repository needs every template file, which the small fixture template lacks.
    for (const char* file : {"src/haptics.js", "src/icons.js", "vendor/symbols.js", "vendor/phaser.min.js"})
        environment.temp.writeFile(QStringLiteral("projects/Studio/Made/") + file, "//\n");

    const struct {
        Json parameters;
        QString refusal;
    } cases[] = {
        {{{"repository", "Site"}, {"engine", "phaser"}}, "Site is not tagged as a game."},
        {{{"repository", "Made"}, {"engine", "phaser"}},
         "Made is already set up as the Game template; build on its files."},
        {{{"repository", "Started"}, {"engine", "three"}},
         "Started already has files, so it cannot be set up from the template: work on it as it is."},
        {{{"engine", "phaser"}},
         "The project's folder is not a repository itself: pass repository, one of the repositories this chat reaches "
         "(Made, Site, Started). A plain folder cannot be a game."},
    };
    // The last case passes no repository. Its refusal lists the names in alphabetical order and
    // includes Site, although that one is not a game.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.parameters.dump());
        EXPECT_EQ(setUp(each.parameters), PackToolOutcome::failure(each.refusal));
    }
    EXPECT_EQ(entriesOf(studio + "/Started"), QStringList{"game.json"});
    // The refused second set-up of Made added no commit to the one from the first.
    EXPECT_EQ(commitsOf(made), QStringList{"Initial commit"});
}

// A first commit that fails (a lock of git's in its way) is made by the
// next launch of the template's files alone: what was written in the game
// since stays out of it.
TEST_F(GameSetUpTest, AFailedFirstCommitIsMadeByTheLaunchOfTheTemplatesFilesAlone)
{
    const QString arcade = game("Arcade");
    // Git will not write its index while this file exists, so the template's files are placed but
    // the commit fails. The test never removes the lock, so the launch has to get past it.
    environment.temp.writeFile("projects/Studio/Arcade/.git/index.lock", "");
    EXPECT_EQ(setUp({{"repository", "Arcade"}, {"engine", "phaser"}}).analytics,
        (Json{{"engine", "phaser"}, {"committed", false}}));
    ASSERT_EQ(testsupport::gitOutput({"-C", arcade, "rev-list", "--all"}), QString());
    // Written after the set-up and before the launch. A commit that simply added everything in the
    // folder would take it in.
    environment.temp.writeFile("projects/Studio/Arcade/notes.txt", "written since\n");

    // As the launch runs it.
    FileSetChange::finishInterrupted({{GameTemplateCopy::firstCommitFollowUp, &GameTemplateCopy::commitAtLaunch}});
    EXPECT_EQ(commitsOf(arcade), QStringList{"Initial commit"});
    EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "ls-tree", "-r", "--name-only", "HEAD"}),
        "game.json\nindex.html\nsrc/main.js\n");
    // The two question marks mean untracked: the launch neither committed nor staged the note.
    EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "status", "--porcelain"}), "?? notes.txt\n");
}

TEST_F(GameSetUpTest, ARepositoryThatHasACommitGetsNoOther)
{
    // A hidden file leaves the repository empty, and its commit stays the only one.
    const QString kept = game("Kept");
    environment.temp.writeFile("projects/Studio/Kept/.gitignore", "node_modules\n");
    testsupport::runGit({"-C", kept, "add", "-A"});
    testsupport::runGit({"-C", kept, "commit", "-q", "-m", "Ignore the modules"});
    const PackToolOutcome onTop = setUp({{"repository", "Kept"}, {"engine", "three"}});
    // The template is written but left uncommitted, because the first commit is already there. The
    // message must not claim a commit either.
    EXPECT_EQ(onTop.analytics, (Json{{"engine", "three"}, {"committed", false}}));
    EXPECT_FALSE(onTop.message.contains("committed"));
    EXPECT_EQ(commitsOf(kept), QStringList{"Ignore the modules"});
    EXPECT_TRUE(environment.temp.exists("projects/Studio/Kept/index.html"));
}

TEST_F(GameSetUpTest, AMissingTemplateAndAFailedWriteAreReportedWithTheirReasons)
{
    const QString empty = game("Empty");
    // These resources hold no templates yet, so the first call finds none. The second half of the
    // test fills them.
    tests::ScopedPromptResources withoutTemplates;
    PackToolOutcome missing = PackToolOutcome::failure("The Three.js template is not in the app bundle. Tell the user.");
    missing.analytics = {{"engine", "three"}, {"reason", "template_missing"}};
    EXPECT_EQ(setUp({{"repository", "Empty"}, {"engine", "three"}}), missing);
    EXPECT_EQ(entriesOf(empty), QStringList());

    // The second file's folder is taken by a hidden file, which leaves the repository empty; so does the failure.
    withoutTemplates.folder.writeFile("Templates/Game/-first.txt", "1");
    // A hyphen sorts before a dot and a dot before a letter, so in name order -first.txt comes
    // ahead of the blocked path and third.txt after it. The failure then falls midway through the
    // files.
    withoutTemplates.folder.writeFile("Templates/Game/.cache/second.txt", "2");
    withoutTemplates.folder.writeFile("Templates/Game/third.txt", "3");
    environment.temp.writeFile("projects/Studio/Empty/.cache", "a file, not a folder");
    const PackToolOutcome failed = setUp({{"repository", "Empty"}, {"engine", "phaser"}});
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "The template's files could not be written: .cache is already in the repository");
    EXPECT_EQ(failed.analytics, (Json{{"engine", "phaser"}, {"reason", "write_failed"}}));
    EXPECT_EQ(entriesOf(empty), QStringList());
    // Listed with hidden entries this time: the file that was in the way is still there, and
    // nothing of the template is beside it.
    EXPECT_EQ(QDir(empty).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".cache", ".git"}));
    // Without this flag the test would pass when no such event was logged, since the checks in the
    // loop would not run.
    bool logged = false;
    for (const testsupport::CapturedEvent& event : environment.logger->events()) {
        if (event.message == u"The game template's files could not be written") {
            logged = true;
            EXPECT_EQ(event.field("action"), "create_game");
            EXPECT_EQ(event.field("engine"), "phaser");
        }
    }
    EXPECT_TRUE(logged);
}

TEST_F(GameSetUpTest, ALinkAtANameOfTheTemplateLeadsNowhere)
{
    const QString arcade = game("Arcade");
    // Starts empty, so a file that appears in it can only have been written through the link.
    const QString outside = environment.temp.makeFolder("Outside");
    tests::ScopedPromptResources linked;
    linked.folder.writeFile("Templates/Game/index.html", "<title>ProjectName</title>\n");
    linked.folder.writeFile("Templates/Game/.cache/first.txt", "1");
    // A hidden link leaves the repository looking empty.
    ASSERT_TRUE(QFile::link(outside, arcade + "/.cache"));
    const PackToolOutcome outcome = setUp({{"repository", "Arcade"}, {"engine", "phaser"}});
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "The template's files could not be written: .cache is already in the repository");
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The link itself is kept, and index.html is absent although nothing stood in its way: one
    // blocked name stops the whole set-up.
    EXPECT_EQ(QDir(arcade).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{".cache", ".git"}));
    EXPECT_EQ(testsupport::gitOutput({"-C", arcade, "rev-list", "--all"}), QString());
}

TEST(GameSetUpDefinitionTest, TheRepositoryPropertyFollowsTheEmptyRepositories)
{
    // "." stands for the project's own folder. When it is the only choice there is nothing to
    // pick, so the property is left out.
    const Json own = definition({"."});
    EXPECT_EQ(own["name"], "create_game");
    EXPECT_EQ(own["input_schema"]["required"], Json::array({"engine"}));
    EXPECT_FALSE(own["input_schema"]["properties"].contains("repository"));
    EXPECT_EQ(own["input_schema"]["properties"]["engine"]["enum"], Json::array({"phaser", "three"}));
    EXPECT_TRUE(QString::fromStdString(own["description"].get<std::string>())
                    .endsWith("A game for another engine or platform (Unity, Godot, a native game) is built with the "
                              "general tools instead."));

    // With "." among several choices the property is offered but stays optional, because leaving
    // it out means the project's own folder. Without ".", as for A and B, there is no such default
    // and it becomes required.
    const Json mixed = definition({".", "Other"});
    EXPECT_EQ(mixed["input_schema"]["properties"]["repository"],
              Json::parse(R"({"type": "string", "enum": [".", "Other"],
                              "description": "The empty game repository to set up. Left out, the project's own."})"));
    EXPECT_EQ(mixed["input_schema"]["required"], Json::array({"engine"}));
    EXPECT_EQ(definition({"A", "B"})["input_schema"]["required"], Json::array({"engine", "repository"}));
}

} // namespace
} // namespace vosk::GameSetUp
