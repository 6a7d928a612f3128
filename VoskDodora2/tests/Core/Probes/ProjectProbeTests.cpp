/*
 * Tests how ProjectProbe turns an AgentScope into a list of typed repositories and what it finds
 * in each: keys, Xcode project, game engine and template, entry page and key manager. It also
 * covers the roadmap, which depends on the root's own repositories and on RoadmapSwitch. The tests
 * lay out real folders, record types in RunConfigurationStore and only then make the probe; after
 * a change on disk or to the switch they make a new one.
 */
#include "Core/Probes/ProjectProbe.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

class ProjectProbeTest : public ::testing::Test {
protected:
    // Like the other helpers, takes a path relative to the temporary projects folder, so
    // "Studio/site" is a repository inside the project Studio.
    QString repository(const QString& relativePath) const
    {
        return testsupport::initRepository(environment.temp, "projects/" + relativePath);
    }
    void write(const QString& relativePath, const QByteArray& contents = "x") const
    {
        environment.temp.writeFile("projects/" + relativePath, contents);
    }
    // An .xcodeproj is a folder that counts as a project only with project.pbxproj inside, so
    // writing that one file sets up both.
    void makeXcodeProject(const QString& relativePath) const { write(relativePath + "/project.pbxproj"); }
    // Writes the complete set of files that makes a game template. One byte in each is enough for
    // the template to be recognised.
    void writeGameTemplate(const QString& folder, const QString& engineLibrary) const
    {
        for (const QString& file : {engineLibrary, QString("index.html"), QString("src/main.js"), QString("src/haptics.js"),
                                    QString("src/icons.js"), QString("vendor/symbols.js")})
            write(folder + "/" + file);
    }
    QString folder(const QString& relativePath) const { return environment.temp.filePath("projects/" + relativePath); }

    tests::ScopedProjectsEnvironment environment;
};

// key is the repository's path as seen from the root, ownerKey its path as seen from the project
// folder its type was recorded under.
struct KeyExpectation {
    QString key;
    QString ownerKey;
};

std::vector<KeyExpectation> keysOf(const ProjectProbe& probe)
{
    std::vector<KeyExpectation> keys;
    for (const RepositoryProbe& repository : probe.repositories)
        keys.push_back({repository.key, repository.ownerKey});
    return keys;
}

// Needed by the vector comparison in EXPECT_EQ, which finds it through the namespace of
// KeyExpectation.
bool operator==(const KeyExpectation& left, const KeyExpectation& right)
{
    return left.key == right.key && left.ownerKey == right.ownerKey;
}

// GoogleTest looks this up by its exact name and signature to print a mismatch as "../Tools/web
// (web)" instead of raw bytes.
void PrintTo(const KeyExpectation& key, std::ostream* out)
{
    *out << key.key.toStdString() << " (" << key.ownerKey.toStdString() << ")";
}

TEST_F(ProjectProbeTest, KeysJoinTheUsedFolderPrefixAndTheOwnerKeyWhateverTheReach)
{
    const QString root = repository("Main");
    repository("Tools/ios");
    repository("Tools/web");
    repository("Shop");
    RunConfigurationStore::setRepoType(RepoType::iOSApp, ".", root);
    // Only web gets a type. Tools/ios stays without one and is therefore missing from the expected
    // keys.
    RunConfigurationStore::setRepoType(RepoType::webApp, "web", folder("Tools"));
    RunConfigurationStore::setRepoType(RepoType::game, ".", folder("Shop"));

    // The scope's last argument must make no difference to the keys, so both values run through
    // the same checks.
    for (const bool everywhere : {false, true}) {
        SCOPED_TRACE(everywhere);
        const duzudevi::AgentScope scope(root, {folder("Tools"), folder("Shop")}, std::nullopt, everywhere);
        const ProjectProbe probe = ProjectProbe::make(scope);
        // A used folder's path from the root becomes the prefix: "../Tools" and "web" give
        // "../Tools/web". An owner key of "." adds nothing, hence "../Shop". Used folders keep the
        // order in which the scope names them.
        EXPECT_EQ(keysOf(probe),
                  (std::vector<KeyExpectation>{{".", "."}, {"../Tools/web", "web"}, {"../Shop", "."}}));
        EXPECT_EQ(probe.repositories[1].url, folder("Tools/web"));
        EXPECT_EQ(probe.repositories[1].owner, folder("Tools"));
        EXPECT_EQ(probe.repositoryProbes(RepoType::webApp).size(), 1u);
    }

    // Without a root the probe stays empty, even though Shop is a used folder with a recorded
    // type.
    const ProjectProbe rootless = ProjectProbe::make(duzudevi::AgentScope(std::nullopt, {folder("Shop")}, std::nullopt, true));
    EXPECT_TRUE(rootless.repositories.empty());
    EXPECT_FALSE(rootless.roadmap);
    EXPECT_FALSE(rootless.isRoadmapSwitchedOff);
}

TEST_F(ProjectProbeTest, FindsTheSingleXcodeProjectAtTheTopOrOneFolderDown)
{
    struct Case {
        const char* name;
        QStringList projects;
        std::optional<QString> expected;
    };
    // The top level decides first: two projects there end the search with no result, and the one
    // below is not taken instead. One folder down, Pods is skipped, which leaves App as the single
    // match.
    const std::vector<Case> cases{
        {"one at the top", {"App.xcodeproj"}, "App.xcodeproj"},
        {"two at the top hide one below", {"A.xcodeproj", "B.xcodeproj", "Sub/C.xcodeproj"}, std::nullopt},
        {"one below, build output skipped", {"App/App.xcodeproj", "Pods/Pods.xcodeproj"}, "App/App.xcodeproj"},
        {"two below", {"One/One.xcodeproj", "Two/Two.xcodeproj"}, std::nullopt},
        {"two folders down is too deep", {"a/b/Deep.xcodeproj"}, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a folder of its own, so projects made for one case cannot turn up in the
        // next.
        const QString name = QString(testCase.name).replace(' ', '_');
        for (const QString& project : testCase.projects)
            makeXcodeProject(name + "/" + project);
        const std::optional<QString> found = RepositoryProbe::xcodeProjectIn(folder(name));
        EXPECT_EQ(found, testCase.expected ? std::optional(folder(name + "/" + *testCase.expected)) : std::nullopt);
    }
    environment.temp.makeFolder("projects/NoPbx/Empty.xcodeproj");
    EXPECT_EQ(RepositoryProbe::xcodeProjectIn(folder("NoPbx")), std::nullopt);
}

TEST_F(ProjectProbeTest, GameEnginesComeFromTheFirstWordOfASmallManifest)
{
    // The text is cut at white space and its first word compared without regard to case: "  Phaser
    // 3 " gives phaser. "three.js" and "Phaser3" are single words that equal no engine's name.
    const std::vector<std::pair<QString, std::optional<GameEngine>>> texts{
        {"phaser", GameEngine::phaser}, {"  Phaser 3 ", GameEngine::phaser}, {"three r160", GameEngine::three},
        {"three.js", std::nullopt},     {"Phaser3", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& [text, engine] : texts)
        EXPECT_EQ(parseGameEngine(text), engine) << text.toStdString();

    const QByteArray head = R"({"engine": "three", "pad": ")";
    const QByteArray tail = "\"}";
    // The padding brings this file to exactly 65536 bytes, the largest size still read, and the
    // next one to a single byte more. Both are valid JSON naming three, so size alone explains the
    // different results.
    write("Exact/game.json", head + QByteArray(65536 - head.size() - tail.size(), 'x') + tail);
    write("Large/game.json", head + QByteArray(65537 - head.size() - tail.size(), 'x') + tail);
    // Valid JSON, but an array has no "engine" member to read.
    write("Array/game.json", R"(["three"])");
    EXPECT_EQ(gameEngineFromManifest(folder("Exact")), GameEngine::three);
    EXPECT_EQ(gameEngineFromManifest(folder("Large")), std::nullopt);
    EXPECT_EQ(gameEngineFromManifest(folder("Array")), std::nullopt);
}

TEST_F(ProjectProbeTest, GameAndWebFlagsDependOnTheType)
{
    const QString root = environment.projectFolder("Studio");
    repository("Studio/phaser");
    repository("Studio/broken");
    repository("Studio/empty");
    repository("Studio/site");
    repository("Studio/docker");
    writeGameTemplate("Studio/phaser", "vendor/phaser.min.js");
    write("Studio/phaser/game.json", R"({"engine": "phaser"})");
    writeGameTemplate("Studio/broken", "vendor/phaser.min.js");
    write("Studio/broken/game.json", R"({"engine": "phaser"})");
    QFile::remove(folder("Studio/broken/src/icons.js"));
    // A folder now stands where the file was. The path exists, so the template check must ask for
    // a file and not merely for something of that name.
    environment.temp.makeFolder("projects/Studio/broken/src/icons.js");
    // The repository holds just .git and this hidden file, and still counts as having no files.
    write("Studio/empty/.hidden");
    // A web app and a game get the same Dockerfile. It counts as an entry page for the web app
    // only.
    write("Studio/site/Dockerfile");
    write("Studio/docker/Dockerfile");
    for (const char* game : {"phaser", "broken", "empty", "docker"})
        RunConfigurationStore::setRepoType(RepoType::game, game, root);
    RunConfigurationStore::setRepoType(RepoType::webApp, "site", root);

    const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(root));
    // The references below rely on the list being in name order, which differs from the order in
    // which the types were recorded.
    ASSERT_EQ(probe.repositories.size(), 5u);
    const auto& broken = probe.repositories[0];
    const auto& docker = probe.repositories[1];
    const auto& empty = probe.repositories[2];
    const auto& phaser = probe.repositories[3];
    const auto& site = probe.repositories[4];
    EXPECT_EQ(broken.key, "broken");
    EXPECT_EQ(RepositoryProbe::missingTemplateFiles(broken.url, GameEngine::phaser), QStringList{"src/icons.js"});
    EXPECT_FALSE(broken.hasGameTemplate);
    EXPECT_TRUE(phaser.hasGameTemplate);
    EXPECT_TRUE(phaser.hasEntryPage);
    EXPECT_TRUE(empty.hasNoFiles);
    EXPECT_FALSE(docker.hasEntryPage);
    EXPECT_TRUE(site.hasEntryPage);
    EXPECT_FALSE(site.hasNoFiles);
    EXPECT_EQ(probe.roadmap, (RoadmapProbe{false, true}));

    // Switching off takes the roadmap out of the next probe and raises the flag. Switching on
    // again brings back the same roadmap, so the switch hides it without changing what it is
    // worked out from.
    RoadmapSwitch::setOff(root, true);
    const ProjectProbe switchedOff = ProjectProbe::make(duzudevi::AgentScope(root));
    EXPECT_FALSE(switchedOff.roadmap);
    EXPECT_TRUE(switchedOff.isRoadmapSwitchedOff);
    RoadmapSwitch::setOff(root, false);
    EXPECT_EQ(ProjectProbe::make(duzudevi::AgentScope(root)).roadmap, (RoadmapProbe{false, true}));
}

TEST_F(ProjectProbeTest, OnlyTheRootsTemplateAppCountsForTheRoadmap)
{
    const QString root = repository("App");
    repository("Lib");
    // Both folders get the same template app, so only their place in the scope, root or used
    // folder, can explain a different roadmap.
    for (const QString& project : {QString("App"), QString("Lib")}) {
        makeXcodeProject(project + "/App.xcodeproj");
        write(project + "/App/Utils/ApiKeyManager.swift");
        write(project + "/App/ENCRYPTED_KEYS.plist");
        RunConfigurationStore::setRepoType(RepoType::iOSApp, ".", folder(project));
    }
    // Other has no repository of its own and merely uses Lib. Lib's key manager is found, yet no
    // roadmap follows from it.
    const ProjectProbe used = ProjectProbe::make(duzudevi::AgentScope(environment.projectFolder("Other"), {folder("Lib")}, std::nullopt, false));
    ASSERT_EQ(used.repositories.size(), 1u);
    EXPECT_TRUE(used.repositories[0].hasKeyManager);
    EXPECT_FALSE(used.roadmap);
    // The flag stands for a roadmap that the switch hides. Other has none to hide, so the flag
    // stays false although the switch is off.
    RoadmapSwitch::setOff(environment.projectFolder("Other"), true);
    EXPECT_FALSE(ProjectProbe::make(duzudevi::AgentScope(environment.projectFolder("Other"), {folder("Lib")}, std::nullopt, false)).isRoadmapSwitchedOff);

    const ProjectProbe own = ProjectProbe::make(duzudevi::AgentScope(root));
    // The app folder is the one that holds Utils/ApiKeyManager.swift, beside the Xcode project,
    // and not the repository folder itself.
    EXPECT_EQ(own.repositories[0].appFolder, folder("App/App"));
    EXPECT_EQ(own.roadmap, (RoadmapProbe{true, false}));
}

TEST(VisibleEntriesTest, SkipsHiddenNamesAndSortsLikeAFileBrowser)
{
    testsupport::TemporaryFolder temp;
    for (const char* name : {"item10", ".git", "Item2", "b", "item1"})
        temp.writeFile(QString("list/") + name, "x");
    QStringList names;
    for (const QString& entry : RepositoryProbe::visibleEntriesOf(temp.filePath("list")))
        names.append(QFileInfo(entry).fileName());
    // Case is ignored and digits compare as numbers, so Item2 falls between item1 and item10. A
    // plain code point sort would give Item2, b, item1, item10.
    EXPECT_EQ(names, (QStringList{"b", "item1", "Item2", "item10"}));
    // A folder that does not exist counts as empty.
    EXPECT_TRUE(RepositoryProbe::isEmptyFolder(temp.filePath("missing")));
}

} // namespace
