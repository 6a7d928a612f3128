#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/GameModelRuntime.h"

#include "Core/Application/AppResources.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonText.h"
#include "Support/ModelFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vosk::GameModelLibrary {
namespace {

using duzudevi::Json;
using testing::modelBytes;

// Together the two lists pin the rule: a lowercase ASCII letter first, then lowercase letters,
// digits and single hyphens, no hyphen at the end, and 40 characters at most. The last valid name
// has exactly 40 characters and the last invalid one 41.
TEST(GameModelNameTest, TheNameRule)
{
    for (const char* valid : {"a", "police-officer", "tank2", "abcdefghijabcdefghijabcdefghijabcdefghij"})
        EXPECT_TRUE(isValidName(valid)) << valid;
    // The escaped bytes are an accented e in UTF-8, so the text must go through fromUtf8 to reach
    // the rule as one letter outside ASCII.
    for (const char* invalid : {"", "9lives", "-rock", "rock-", "big--rock", "Robot", "robot_1", "caf\xc3\xa9",
                                "abcdefghijabcdefghijabcdefghijabcdefghijk"})
        EXPECT_FALSE(isValidName(QString::fromUtf8(invalid))) << invalid;
}

// A game repository "Racer" in a project, with its own resources folder for the runtime.
class GameModelLibraryTest : public ::testing::Test {
protected:
    // The deep folder and the dot-named file are there because a copy that is not recursive, or
    // that lists without hidden files, would miss them.
    GameModelLibraryTest()
    {
        resources.writeFile("GameModels/models.js", "export function createModel() {}\n");
        resources.writeFile("GameModels/addons/loaders/GLTFLoader.js", "// loader\n");
        resources.writeFile("GameModels/addons/utils/deep/Nested.js", "// nested\n");
        resources.writeFile("GameModels/addons/.hidden.js", "// hidden\n");
    }

    QByteArray manifestText() const { return environment.temp.readFile(statePath("models.json")); }
    // The temporary folder's helpers take paths relative to its root, so the root and the slash
    // after it are cut off the absolute state directory. With a root of /tmp/t, 6 characters long,
    // mid(7) starts at the first name below it.
    QString statePath(const QString& file) const
    {
        return stateDirectory(repository).mid(environment.temp.path().size() + 1) + u'/' + file;
    }
    QByteArray gameFile(const QString& file) const { return environment.temp.readFile("projects/Racer/" + file); }
    bool hasGameFile(const QString& file) const { return environment.temp.exists("projects/Racer/" + file); }

    // The order of these members matters: repository is made from environment, and the override
    // variable takes its value from resources. Destruction runs backwards, so the override's scope
    // ends before the folder it points to.
    tests::ScopedProjectsEnvironment environment;
    QString repository = environment.projectFolder("Racer");
    testsupport::TemporaryFolder resources;
    testsupport::ScopedEnvironmentVariable resourcesFolder{AppResources::overrideVariable, resources.path().toUtf8()};
};

TEST_F(GameModelLibraryTest, JobsAreRecordedAndClearedInASortedPrettyManifest)
{
    EXPECT_EQ(readManifest(repository), Manifest());
    // The two empty optionals must be left out of the file, not written as null, because the
    // comparison below is with the whole JSON value.
    recordJob({"zebra", "A zebra.", "job-1", true, std::nullopt, "preview", std::nullopt}, repository);
    const Json written = duzudevi::JsonText::parse(manifestText());
    EXPECT_EQ(written, (Json{{"jobs", Json::array({Json{{"animated", true}, {"description", "A zebra."}, {"id", "job-1"},
                                                        {"name", "zebra"}, {"stage", "preview"}}})},
                             {"models", Json::array()}}));
    // Compact JSON would begin with a brace followed directly by a quote, so the line break shows
    // that the text is indented.
    EXPECT_TRUE(manifestText().startsWith("{\n")) << manifestText().toStdString();

    // The name is the key of a job: job-2 has the name of job-1 and takes its place. The apple job
    // is recorded last yet read first, since the jobs are kept sorted by name.
    const Job texture{"zebra", "A zebra.", "job-2", true, "job-1", "texture", std::nullopt};
    const Job apple{"apple", "An apple.", "job-3", false, std::nullopt, "preview", "4k"};
    recordJob(texture, repository);
    recordJob(apple, repository);
    EXPECT_EQ(readManifest(repository).jobs, (std::vector<Job>{apple, texture}));

    clearJob("zebra", repository);
    // Clearing a name that has no job must neither throw nor touch the other jobs.
    clearJob("nothing", repository);
    EXPECT_EQ(readManifest(repository).jobs, std::vector<Job>{apple});
    EXPECT_EQ(duzudevi::JsonText::parse(manifestText())["jobs"][0]["textureResolution"], "4k");
}

TEST_F(GameModelLibraryTest, AManifestThatDoesNotDecodeReadsAsEmpty)
{
    // Missing or null lists and unknown keys are tolerated, but an entry lacking a required value
    // is not: without a description the entry counts for nothing.
    const struct {
        const char* name;
        QByteArray text;
        std::size_t models;
    } cases[] = {
        {"no lists", "{}", 0},
        {"null lists and unknown keys", R"({"models":null,"jobs":null,"extra":1})", 0},
        {"an entry", R"({"models":[{"name":"a","description":"A.","textureResolution":null,"x":2}]})", 1},
        {"an entry without a description", R"({"models":[{"name":"a"}]})", 0},
        {"a job whose animated is a number", R"({"jobs":[{"name":"a","description":"A.","id":"1","animated":1,"stage":"rig"}]})", 0},
        {"not JSON", "{", 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The same path is rewritten for each case, so readManifest has to go back to the file
        // each time and not keep an earlier result.
        environment.temp.writeFile(statePath("models.json"), each.text);
        EXPECT_EQ(readManifest(repository).models.size(), each.models);
    }
}

TEST_F(GameModelLibraryTest, TheRuntimeIsCopiedWhereItChangedAndTheGamesOwnFilesStay)
{
    // This file lies inside a folder that the copy writes to but has no counterpart in the
    // runtime. It must survive, so the copy may add and replace files but not empty the folder
    // first.
    environment.temp.writeFile("projects/Racer/vendor/three/addons/Mine.js", "// the game's own\n");
    installRuntime(repository);
    EXPECT_EQ(gameFile("src/models.js"), "export function createModel() {}\n");
    EXPECT_EQ(gameFile("vendor/three/addons/loaders/GLTFLoader.js"), "// loader\n");
    EXPECT_EQ(gameFile("vendor/three/addons/utils/deep/Nested.js"), "// nested\n");
    EXPECT_EQ(gameFile("vendor/three/addons/.hidden.js"), "// hidden\n");
    EXPECT_EQ(gameFile("vendor/three/addons/Mine.js"), "// the game's own\n");

    // An unchanged copy is not written again (its inode stays); an edited one is put back.
    const QString loader = repository + "/vendor/three/addons/loaders/GLTFLoader.js";
    // Writing to the file or putting a new one in its place would move the metadata change time,
    // so an equal time later shows the copy was skipped. Comparing contents could not tell the two
    // apart.
    const auto inode = QFileInfo(loader).fileTime(QFileDevice::FileMetadataChangeTime);
    environment.temp.writeFile("projects/Racer/src/models.js", "// edited\n");
    installRuntime(repository);
    EXPECT_EQ(gameFile("src/models.js"), "export function createModel() {}\n");
    EXPECT_EQ(QFileInfo(loader).fileTime(QFileDevice::FileMetadataChangeTime), inode);

    // The addons folder may be absent as long as models.js is there; only the loss of the whole
    // runtime folder, tested next, is an error.
    QFile::remove(resources.filePath("GameModels/addons/loaders/GLTFLoader.js"));
    QDir(resources.filePath("GameModels/addons")).removeRecursively();
    EXPECT_NO_THROW(installRuntime(repository));

    QDir(resources.filePath("GameModels")).removeRecursively();
    EXPECT_THROW(installRuntime(repository), duzudevi::UserFacingError);
    const QList<testsupport::CapturedEvent> logged = environment.logger->eventsWithAction("install_model_runtime");
    // The query covers the successful runs above as well, so one event means that just the failing
    // call logged. It is an ASSERT because the lines below index the list.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, "The 3D model runtime is missing from the app bundle");
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::error);
}

TEST(GameModelSnippetTest, TheModelLineQuotesNamesAsJavaScript)
{
    EXPECT_EQ(createModelSnippet("robot", true, {}), "createModel('robot', { height: 1 })");
    // False stands for a model without a texture, which gets a plain color in the options; a
    // textured one gets none.
    EXPECT_EQ(createModelSnippet("robot", false, {}), "createModel('robot', { height: 1, color: 0xd9d9d9 })");
    // Of several animations the first in the list is used, here running before walking.
    EXPECT_EQ(createModelSnippet("robot", true, {"running", "walking"}),
              "createModel('robot', { height: 1, animation: 'running' })");
    // The name holds one quote and one backslash. Each needs a backslash before it in the
    // JavaScript string, or the quote would end the string early.
    EXPECT_EQ(createModelSnippet("robot", true, {"it's \\ odd"}),
              "createModel('robot', { height: 1, animation: 'it\\'s \\\\ odd' })");
}

TEST_F(GameModelLibraryTest, InstallingWritesTheRuntimeTheFilesAndTheEntryInPlaceOfTheJob)
{
    // The job has the name about to be installed, so the empty job list expected below shows that
    // install clears it.
    recordJob({"knight", "A knight.", "job-9", true, "job-8", "rig", std::nullopt}, repository);
    environment.temp.writeFile(statePath("rigs/knight.reference.glb"), "old rig");
    const QByteArray running = modelBytes({{1, 2, 0.5}, true, {"Armature|Running|BaseLayer"}});
    // This file holds both clips, yet the summary names running once: clips found in both files
    // are not listed twice, and only the middle part of each clip's name is kept, in lowercase.
    const QByteArray walking = modelBytes({{1, 2, 0.5}, true, {"Armature|Walking|BaseLayer", "Armature|Running|BaseLayer"}});

    const GLBSummary summary = install(running, walking, "knight", "A knight.", std::nullopt, repository);
    EXPECT_EQ(summary.animations, (QStringList{"running", "walking"}));
    EXPECT_EQ(gameFile("assets/models/knight.glb"), running);
    EXPECT_EQ(gameFile("assets/models/knight.walking.glb"), walking);
    EXPECT_TRUE(hasGameFile("src/models.js"));
    EXPECT_EQ(readManifest(repository), (Manifest{{{"knight", "A knight.", std::nullopt}}, {}}));
    EXPECT_EQ(installedSummary("knight", repository), summary);

    // Again, static and without a walking file: the old walking file and rig go.
    const QByteArray statue = modelBytes({{1, 2, 0.5}, true, {}});
    install(statue, std::nullopt, "knight", "A statue.", "4k", repository);
    EXPECT_FALSE(hasGameFile("assets/models/knight.walking.glb"));
    EXPECT_FALSE(environment.temp.exists(statePath("rigs/knight.reference.glb")));
    EXPECT_EQ(readManifest(repository).models, (std::vector<Entry>{{"knight", "A statue.", "4k"}}));

    // A walking file that is no GLB fails before anything is written.
    try {
        // The first file is good and only the second is bad. The statue still being in place
        // afterwards shows that both are parsed before either is written.
        install(running, QByteArray("not a model"), "knight", "A knight.", std::nullopt, repository);
        ADD_FAILURE() << "installed";
    } catch (const duzudevi::UserFacingError& error) {
        EXPECT_EQ(error.message(), "The file is not a binary glTF (GLB) model.");
    }
    EXPECT_EQ(gameFile("assets/models/knight.glb"), statue);
}

TEST_F(GameModelLibraryTest, AnInstallWritesNothingThroughALinkedFolderOfTheGame)
{
    // Each a game of its own, with the folder a link to one outside it.
    const QStringList linkedFolders{"assets", "assets/models", "src", "vendor", "vendor/three"};
    for (qsizetype index = 0; index < linkedFolders.size(); ++index) {
        const QString linkedFolder = linkedFolders[index];
        SCOPED_TRACE(linkedFolder.toStdString());
        const QString game = environment.projectFolder(QStringLiteral("Game%1").arg(index));
        const QString outside = environment.temp.makeFolder(QStringLiteral("Outside%1").arg(index));
        const QString linked = game + u'/' + linkedFolder;
        // Only the parent of the link is made, because a link cannot be created where a folder
        // already stands. For "vendor/three" that is vendor, for "assets" the game folder itself.
        QDir().mkpath(QFileInfo(linked).path());
        ASSERT_TRUE(QFile::link(outside, linked));
        try {
            install(modelBytes(), std::nullopt, "knight", "A knight.", std::nullopt, game);
            ADD_FAILURE() << "installed through the link";
        } catch (const duzudevi::UserFacingError& error) {
            // The change names the folder or file it could not make, then the refusal, inside the game.
            EXPECT_TRUE(error.message().contains("The way to " + linkedFolder)) << error.message().toStdString();
            // The message may name the place inside the game but must not reveal the absolute
            // path.
            EXPECT_FALSE(error.message().contains(environment.temp.path())) << error.message().toStdString();
            EXPECT_TRUE(error.message().endsWith(" goes through a symbolic link, so nothing was written there."))
                << error.message().toStdString();
        }
        // Hidden entries are listed too, so a dot-named temporary file left behind the link would
        // also fail the test.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(readManifest(game), Manifest());
    }
}

TEST_F(GameModelLibraryTest, ALinkAtAModelsNameIsRefusedAndItsTargetKept)
{
    const QString outside = environment.temp.filePath("outside.glb");
    environment.temp.writeFile("outside.glb", "theirs");
    environment.temp.makeFolder("projects/Racer/assets/models");
    // A link where an earlier version wrote the new model aside is not the install's.
    ASSERT_TRUE(QFile::link(outside, repository + "/assets/models/.knight.glb.installing"));
    install(modelBytes(), std::nullopt, "knight", "A knight.", std::nullopt, repository);
    EXPECT_EQ(environment.temp.readFile("outside.glb"), "theirs");
    EXPECT_EQ(gameFile("assets/models/knight.glb"), modelBytes());

    // A link at the final name is refused before anything is written, never written through.
    QFile::remove(repository + "/assets/models/knight.glb");
    ASSERT_TRUE(QFile::link(outside, repository + "/assets/models/knight.glb"));
    // The description differs from the first install's, so the entry read below tells which of the
    // two was recorded.
    EXPECT_THROW(install(modelBytes(), std::nullopt, "knight", "A knight, again.", std::nullopt, repository),
                 duzudevi::UserFacingError);
    EXPECT_EQ(environment.temp.readFile("outside.glb"), "theirs");
    // The link itself must remain, which rules out replacing it with a regular file as well as
    // writing through it.
    EXPECT_TRUE(QFileInfo(repository + "/assets/models/knight.glb").isSymLink());
    ASSERT_EQ(readManifest(repository).models.size(), 1u);
    EXPECT_EQ(readManifest(repository).models.front().description, "A knight.");
}

TEST_F(GameModelLibraryTest, AMissingRuntimeFailsTheInstallBeforeAnyFileIsWritten)
{
    QDir(resources.filePath("GameModels")).removeRecursively();
    // The model bytes are valid, so the absent runtime alone makes this throw.
    EXPECT_THROW(install(modelBytes(), std::nullopt, "crate", "A crate.", std::nullopt, repository), duzudevi::UserFacingError);
    EXPECT_FALSE(hasGameFile("assets/models/crate.glb"));
    EXPECT_EQ(readManifest(repository), Manifest());
}

TEST_F(GameModelLibraryTest, TheListingDescribesInstalledFilesAndUnfinishedJobs)
{
    install(modelBytes({{2, 4, 1}, true, {}}), std::nullopt, "tower", "A tower.", std::nullopt, repository);
    install(modelBytes({{1, 1, 1}, false, {}}), std::nullopt, "crate", "A crate.", std::nullopt, repository);
    recordJob({"ghost", "A ghost.", "job-1", true, std::nullopt, "texture", std::nullopt}, repository);
    // The file has no entry and does not parse, so it is listed as unreadable with nothing but its
    // name and path.
    environment.temp.writeFile("projects/Racer/assets/models/broken.glb", "not a model");
    // The capital R breaks the name rule, so this file is left out of the listing. The next one
    // has a valid name, and its uppercase extension does not exclude it.
    environment.temp.writeFile("projects/Racer/assets/models/Robot.glb", modelBytes());
    environment.temp.writeFile("projects/Racer/assets/models/lamp.GLB", modelBytes());
    // An entry whose file is gone and that has no job is not listed.
    {
        // Reading, adding and writing back happen under one lock, since a change written by
        // someone else in between would be lost. The block releases it before the listing.
        const std::lock_guard guard(lock());
        Manifest manifest = readManifest(repository);
        manifest.models.push_back({"gone", "Gone.", std::nullopt});
        writeManifest(manifest.models, manifest.jobs, repository);
    }

    const std::vector<Json> records = listModels(repository);
    std::vector<std::string> names;
    for (const Json& record : records)
        names.push_back(record["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"broken", "crate", "ghost", "lamp", "tower"}));
    EXPECT_EQ(records[0], (Json{{"name", "broken"}, {"file", "assets/models/broken.glb"}, {"status", "unreadable"}}));
    EXPECT_EQ(records[1]["create"], "createModel('crate', { height: 1, color: 0xd9d9d9 })");
    EXPECT_FALSE(records[1].contains("texture_resolution"));
    // A job without a file shows the path its model will have, and its description appears as
    // generating_from instead of description.
    EXPECT_EQ(records[2], (Json{{"name", "ghost"}, {"file", "assets/models/ghost.glb"}, {"status", "generating"},
                                {"stage", "texture"}, {"animated", true}, {"generating_from", "A ghost."}}));
    // The box is 2 by 4 by 1, and dividing by the height of 4 gives 0.5, 1 and 0.25. No resolution
    // was given at the install, and a textured model then reports 2k.
    EXPECT_EQ(records[4], (Json{{"name", "tower"}, {"file", "assets/models/tower.glb"}, {"description", "A tower."},
                                {"status", "ready"}, {"triangles", 12}, {"textured", true}, {"texture_resolution", "2k"},
                                {"animations", Json::array()},
                                {"size_at_height_1", {{"width", 0.5}, {"height", 1.0}, {"length", 0.25}}},
                                {"create", "createModel('tower', { height: 1 })"}}));
}

TEST(GameModelSizeTest, TheSizeAtHeightOneIsRoundedToHundredths)
{
    EXPECT_EQ(sizeAtHeightOne({0, 0, 0}, {2, 4, 1}), (Json{{"width", 0.5}, {"height", 1.0}, {"length", 0.25}}));
    // A height of zero cannot be divided by, so width and length are only rounded, 2.346 to 2.35
    // and 1.004 to 1.0, and the height is still given as 1.
    EXPECT_EQ(sizeAtHeightOne({0, 0, 0}, {2.346, 0, 1.004}), (Json{{"width", 2.35}, {"height", 1.0}, {"length", 1.0}}));
    EXPECT_EQ(sizeAtHeightOne({0, 0, 0}, {1, 3, 2}), (Json{{"width", 0.33}, {"height", 1.0}, {"length", 0.67}}));
}

} // namespace
} // namespace vosk::GameModelLibrary
