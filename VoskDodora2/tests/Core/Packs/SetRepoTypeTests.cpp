/*
 * Checks how a repository gets its type: the answers of set_repo_type, the tags it stores, the
 * schema it is offered with, and the floor pack that carries it. Tests lay out repositories in a
 * temporary projects folder and call SetRepoType::run with a scope rooted at a project or at a
 * repository. The scope decides which repositories can be named and whether one has to be. Tags
 * are read back from RunConfigurationStore, under the project root they were saved for. The last
 * tests cover how the packs pass calls on and join their output.
 */
#include "Core/Packs/CapabilityPack.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/Packs/FloorPack.h"
#include "Core/Packs/SetRepoType.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "GitCommandLine.h"
#include "RunTask.h"
#include "Support/PromptResources.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

using duzudevi::AgentScope;
using duzudevi::Json;

// The helpers take paths below the projects folder, so Studio/Site is the repository Site in the
// project Studio, and Own is a project that is a repository itself.
class SetRepoTypeTest : public ::testing::Test {
protected:
    // Returns the new repository's path, which tests pass on as the root of a scope.
    QString repository(const QString& relativePath) const
    {
        return testsupport::initRepository(environment.temp, "projects/" + relativePath);
    }
    QString folder(const QString& relativePath) const { return environment.temp.filePath("projects/" + relativePath); }
    // The content is a mere x, for files whose presence is what matters. Where content counts, as
    // in game.json, tests write it themselves.
    void write(const QString& relativePath) const { environment.temp.writeFile("projects/" + relativePath, "x"); }

    tests::ScopedProjectsEnvironment environment;
};

TEST_F(SetRepoTypeTest, AnswersEveryOutcomeWithItsText)
{
    const QString studio = environment.projectFolder("Studio");
    for (const char* name : {"Empty", "Hidden", "Phaser", "Partial", "Page", "Bare", "Site", "Blank", "IOS", "Deep"})
        repository(QString("Studio/") + name);
    // A repository with nothing but this hidden file still counts as having no files: its answer
    // below offers create_game.
    write("Studio/Hidden/.keep");
    // Both start with the same full set of template files and a game.json naming the engine, which
    // the answer for Phaser repeats as Phaser 4.
    for (const char* game : {"Phaser", "Partial"}) {
        for (const char* file : {"vendor/phaser.min.js", "index.html", "src/main.js", "src/haptics.js", "src/icons.js",
                                 "vendor/symbols.js"})
            write(QString("Studio/%1/%2").arg(game, file));
        environment.temp.writeFile(QString("projects/Studio/%1/game.json").arg(game), R"({"engine": "Phaser 4"})");
    }
    // One missing file is enough for Partial to stop counting as the template. Its index.html
    // stays, so its answer still says that Run works.
    QFile::remove(folder("Studio/Partial/src/main.js"));
    write("Studio/Page/index.html");
    write("Studio/Bare/readme.md");
    write("Studio/Site/index.html");
    // The pair marks the limit of the search for an Xcode project: in IOS it lies one folder down
    // and is found, in Deep two folders down and is not.
    write("Studio/IOS/App/App.xcodeproj/project.pbxproj");
    write("Studio/Deep/a/b/App.xcodeproj/project.pbxproj");
    // Two more projects beside Studio: one that is itself a repository, and one that reaches none.
    const QString own = repository("Own");
    const QString plain = environment.projectFolder("Plain");

    // The scope root is part of a case, since the same parameters get different answers from a
    // project of many repositories, from a lone one and from a plain folder.
    struct Case {
        QString scopeRoot;
        Json parameters;
        bool success;
        QString message;
    };
    // The type is checked first: the opening cases also lack a repository, yet hear about the
    // type. Repositories are listed by name, not in the order they were created. The name ios
    // finds IOS, and the answer uses the folder's own spelling. A web app or game is tagged even
    // when it cannot run yet, and the answer says what is needed or missing; an iOS app without an
    // Xcode project is refused. In the last case the scope is the repository itself, so none has
    // to be named.
    const std::vector<Case> cases{
        {studio, {{"type", "ios"}}, false, "type must be one of: ios_app, web_app, game."},
        {studio, {{"type", 3}}, false, "type must be one of: ios_app, web_app, game."},
        {studio, {{"type", "game"}}, false,
         "The project's folder is not a repository itself: pass repository, one of the repositories this chat reaches "
         "(Bare, Blank, Deep, Empty, Hidden, IOS, Page, Partial, Phaser, Site). A plain folder cannot be tagged."},
        {studio, {{"type", "game"}, {"repository", "Nowhere"}}, false,
         "Nowhere is not one of the repositories this chat reaches (Bare, Blank, Deep, Empty, Hidden, IOS, Page, "
         "Partial, Phaser, Site)."},
        {plain, {{"type", "web_app"}}, false, "This chat reaches no git repository, so nothing can be tagged."},
        {studio, {{"type", "ios_app"}, {"repository", "Deep"}}, false,
         "There is no .xcworkspace or .xcodeproj in Deep (at its top level or one folder down), so it cannot be built "
         "as an iOS app. Create the Xcode project first."},
        {studio, {{"type", "ios_app"}, {"repository", "ios"}}, true,
         "Tagged IOS as an iOS app. xcode_build and xcode_run_command are offered from your next round, and the user "
         "can run it with Run."},
        {studio, {{"type", "web_app"}, {"repository", "Site"}}, true,
         "Tagged Site as a web app. Its tools and instructions are offered from your next round, and the user can run "
         "it with Run."},
        {studio, {{"type", "web_app"}, {"repository", "Blank"}}, true,
         "Tagged Blank as a web app. Its instructions come from your next round: read them before writing its files. "
         "Run needs an index.html at its top level for a plain web app, or a Dockerfile there for a server app such as "
         "Next.js; it has neither yet."},
        {studio, {{"type", "game"}, {"repository", "Phaser"}}, true,
         "Tagged Phaser as a game. It is the Game template with Phaser 4: its instructions, skills and tools are "
         "offered from your next round, and the user can run it with Run."},
        {studio, {{"type", "game"}, {"repository", "Hidden"}}, true,
         "Tagged Hidden as a game. It has no files yet: create_game is offered from your next round to set it up with "
         "Phaser or Three.js."},
        {studio, {{"type", "game"}, {"repository", "Partial"}}, true,
         "Tagged Partial as a game. It is not the app's Game template, so you get the general tools and instructions "
         "for it, nothing engine-specific. The user can run it with Run, from its index.html."},
        {studio, {{"type", "game"}, {"repository", "Bare"}}, true,
         "Tagged Bare as a game. It is not the app's Game template, so you get the general tools and instructions for "
         "it, nothing engine-specific. It has no index.html at its top level, so Run cannot show it."},
        {own, {{"type", "game"}}, true,
         "Tagged Own as a game. It has no files yet: create_game is offered from your next round to set it up with "
         "Phaser or Three.js."},
    };
    // The cases share one set of folders and their tags add up, which the check after the loop
    // relies on.
    for (const Case& testCase : cases) {
        // Adds the case's parameters to a failure, as the line number is the same for all of them.
        SCOPED_TRACE(testCase.parameters.dump());
        const SetRepoType::Answer answer = SetRepoType::run(testCase.parameters, AgentScope(testCase.scopeRoot));
        EXPECT_EQ(answer.success, testCase.success);
        EXPECT_EQ(answer.message, testCase.message);
    }
    // The refused Deep and the never tagged Empty and Page must be absent. Own is absent too,
    // because its tag belongs to another project root.
    EXPECT_EQ(RunConfigurationStore::repoTypes(studio),
              (QMap<QString, RepoType>{{"Bare", RepoType::game}, {"Blank", RepoType::webApp}, {"Hidden", RepoType::game},
                                       {"IOS", RepoType::iOSApp}, {"Partial", RepoType::game},
                                       {"Phaser", RepoType::game}, {"Site", RepoType::webApp}}));
}

TEST_F(SetRepoTypeTest, ASaveThatFailsSaysSoAndChangesNothing)
{
    const QString own = repository("Own");
    // A file where the project's state folder belongs.
    environment.temp.writeFile("app/ZRMeta/Own", "in the way");
    // The type is valid and the repository is found, so the call gets as far as saving. The answer
    // puts the store's own error after its prefix.
    const SetRepoType::Answer answer = SetRepoType::run({{"type", "web_app"}}, AgentScope(own));
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.message, "Could not save the tag: The project's repo types couldn't be saved: its folder could not be created.");
}

TEST_F(SetRepoTypeTest, TheSchemaOffersTheRepositoryOnlyWhenThereIsAChoice)
{
    // A dot stands for the project's own folder. As the sole repository it leaves nothing to
    // choose, so the parameter is dropped and type alone is required.
    const Json alone = SetRepoType::definition({"."});
    EXPECT_FALSE(alone["input_schema"]["properties"].contains("repository"));
    EXPECT_EQ(alone["input_schema"]["required"], Json::array({"type"}));
    EXPECT_TRUE(alone["description"].get<std::string>().find("(https://<name>.") != std::string::npos);

    // Without the dot there is no default to fall back on, so repository becomes required.
    const Json choice = SetRepoType::definition({"App", "Site"});
    EXPECT_EQ(choice["input_schema"]["properties"]["repository"]["enum"], Json::array({"App", "Site"}));
    EXPECT_EQ(choice["input_schema"]["required"], Json::array({"type", "repository"}));
    EXPECT_EQ(choice["input_schema"]["properties"]["repository"]["description"],
              "The repository to tag, by its folder's path from the project root (../<name> for another project's "
              "folder). A plain folder itself cannot be tagged.");

    // With the dot among others the parameter is offered but stays optional, and its description
    // gains a sentence on what leaving it out means.
    const Json withOwn = SetRepoType::definition({".", "../Lib"});
    EXPECT_EQ(withOwn["input_schema"]["required"], Json::array({"type"}));
    EXPECT_TRUE(withOwn["input_schema"]["properties"]["repository"]["description"].get<std::string>().ends_with(
        " Left out, the project's own."));
    // No repositories at all also means no parameter, rather than one with an empty enum.
    EXPECT_FALSE(SetRepoType::definition({})["input_schema"]["properties"].contains("repository"));
}

TEST_F(SetRepoTypeTest, TheFloorPackHandsEveryOtherNameToTheProjectTools)
{
    const FloorPack pack;
    const AgentScope scope(repository("Own"));
    duzudevi::AgentTool xcode;
    xcode.name = "xcode_build";
    // The project tools look for the call's chat before its name.
    const PackToolOutcome outcome = testsupport::runTask(pack.run(xcode, scope, {}));
    // The floor pack does not run xcode_build itself; an error about the chat shows that the call
    // was passed on.
    EXPECT_EQ(outcome, PackToolOutcome::failure("The chat that made this call could not be found, so nothing was done."));
    // A pack can be looked up by tool name or by repo type, and the scope of the pack found tells
    // which one it is.
    EXPECT_EQ(CapabilityPack::packForTool("set_repo_type")->scope(), PackScope::always());
    EXPECT_EQ(CapabilityPack::packForRepoType(RepoType::webApp)->scope(), PackScope::forRepoType(RepoType::webApp));
    // Text arguments are trimmed at both ends. Blank text and a value that is not a string both
    // read as absent, so callers have a single case to handle.
    EXPECT_EQ(ToolArguments::text({{"a", "  word \n"}}, "a"), "word");
    EXPECT_EQ(ToolArguments::text({{"a", "   "}}, "a"), std::nullopt);
    EXPECT_EQ(ToolArguments::text({{"a", 4}}, "a"), std::nullopt);
}

TEST_F(SetRepoTypeTest, ACombinedOutputWithoutTaggedRepositoriesIsTheFloorPacksAlone)
{
    // Has to exist before the output is combined, since the expected sections are the texts of its
    // blocks.
    tests::ScopedPromptResources prompts;
    // Own carries no tag, so packs tied to a repo type stay out. The roadmap pack applies to every
    // chat, but adds nothing for a project without an app or game.
    const PackOutput output = CapabilityPack::combinedOutput(ProjectProbe::make(AgentScope(repository("Own"))));
    QStringList names;
    for (const Json& tool : output.tools)
        names.append(QString::fromStdString(tool["name"].get<std::string>()));
    // Compared as a list, so the order in which the tools are offered is checked as well.
    EXPECT_EQ(names, (QStringList{"set_repo_type", "list_projects", "create_project", "clone_repository",
                                  "use_project", "bash", "background_process"}));
    EXPECT_EQ(output.promptSections, (QStringList{"The about_mac block.", "The projects_mac block.",
                                                  "The chat_file_links block.", "The shell block."}));
    EXPECT_TRUE(output.sharedTools.empty());
}

} // namespace
