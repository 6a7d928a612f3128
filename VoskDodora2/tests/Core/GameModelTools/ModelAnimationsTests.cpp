/*
 * Takes a character's animation clips through their whole handling: keeping a reference rig,
 * fetching packs, adding clips and removing them. The fixture offers a temporary project named
 * Racer, with models under assets/models, and a fake service whose packs map decides what a
 * download receives. The tests install files, run an operation and then read back the GLB files on
 * disk, the requests the service saw or the events that were logged.
 */
#include "Core/GameModelTools/ModelAnimations.h"

#include "Core/GameModels/GLBSummary.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/ModelAnimationError.h"
#include "Core/GameModels/ModelReferenceRig.h"
#include "Support/FakeModelService.h"
#include "Support/ModelFiles.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Foundation/UserFacingError.h"

#include "RunTask.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vosk::ModelAnimations {
namespace {

using duzudevi::Json;

class ModelAnimationsTest : public ::testing::Test {
protected:
    // A character may keep its walking clip in a second file beside the model; without the last
    // argument no such file is written.
    void install(const QString& name, const QByteArray& model, const std::optional<QByteArray>& walking = std::nullopt)
    {
        environment.temp.writeFile("projects/Racer/assets/models/" + name + ".glb", model);
        if (walking)
            environment.temp.writeFile("projects/Racer/assets/models/" + name + ".walking.glb", *walking);
    }
    // Reads the disk on each call, so a test sees what the operation before it has written.
    GLBFile modelFile(const QString& name) const
    {
        return GLBFile::read(environment.temp.readFile("projects/Racer/assets/models/" + name + ".glb"));
    }
    ProxyModelClient client() const { return {service.baseURL(), QString::fromUtf8(testing::FakeModelService::token), {}, {}}; }

    // Must come before repository, whose initial value is asked from it.
    tests::ScopedProjectsEnvironment environment;
    QString repository = environment.projectFolder("Racer");
    testing::FakeModelService service;
};

TEST_F(ModelAnimationsTest, TheReferenceRigKeepsTheSkeletonAndTheRunningClipAlone)
{
    install("hero", testing::riggedBytes());
    // The first load makes the rig file out of the model and gives the clip it keeps a name of its
    // own, reference-running.
    const ModelSkeleton rig = ModelReferenceRig::load("hero", files("hero", repository).model, repository);
    ASSERT_EQ(rig.clips.size(), 1u);
    EXPECT_EQ(rig.clips[0].name, "reference-running");
    // referenceFile returns a full path while readFile takes one relative to the temporary folder,
    // so the root and the slash after it are cut off.
    const GLBFile kept = GLBFile::read(environment.temp.readFile(
        GameModelLibrary::referenceFile("hero", repository).mid(environment.temp.path().size() + 1)));
    for (const char* key : {"meshes", "materials", "textures", "images", "samplers", "cameras"})
        EXPECT_FALSE(kept.json.contains(key)) << key;
    // With the list of meshes gone, a node that still named a mesh would point at nothing. The
    // skins list itself has to stay, since it names the joints.
    for (const Json& node : kept.list("nodes"))
        EXPECT_FALSE(node.contains("mesh") || node.contains("skin"));
    EXPECT_TRUE(kept.json.contains("skins"));
    // The count of two is the mark for the next step: if it has not grown after another load, the
    // stored rig was used.
    EXPECT_EQ(environment.logger->eventsWithAction("model_reference").size(), 2);

    // Read again, not made again.
    ModelReferenceRig::load("hero", files("hero", repository).model, repository);
    EXPECT_EQ(environment.logger->eventsWithAction("model_reference").size(), 2);

    install("statue", testing::modelBytes());
    // A model without a skeleton cannot give a rig, and keep reports that with the skeleton's own
    // failure.
    EXPECT_THROW(ModelReferenceRig::keep(testing::modelBytes(), "statue", repository), ModelSkeleton::Failure);
    // This one has a skeleton but no running clip. load answers with a ModelAnimationError that
    // names the character and says how to get a usable one.
    install("walker", testing::riggedBytes({1, true, {{"Armature|Walking|BaseLayer", 1}}}));
    try {
        ModelReferenceRig::load("walker", files("walker", repository).model, repository);
        ADD_FAILURE() << "loaded";
    } catch (const ModelAnimationError& error) {
        EXPECT_EQ(error.message(), "walker is not an animated character: animations need a rigged humanoid (generate it with "
                                   "animated: true).");
    }
}

TEST_F(ModelAnimationsTest, PacksAreKeptAndABrokenCopyIsFetchedAgain)
{
    service.packs["wave"] = testing::packBytes("wave");
    EXPECT_EQ(testsupport::runTask(downloadPack(client(), "wave", repository)), service.packs["wave"]);
    EXPECT_EQ(testsupport::runTask(downloadPack(client(), "wave", repository)), service.packs["wave"]);
    // Two downloads and one request: the second answer came from the copy kept in the state
    // directory.
    EXPECT_EQ(service.requests("GET", "/animations/wave").size(), 1);

    // These four letters are just the magic number that opens a GLB, so the stored copy exists but
    // cannot be read as one. Its mere presence must not count as a hit.
    environment.temp.writeFile(GameModelLibrary::stateDirectory(repository).mid(environment.temp.path().size() + 1)
                                   + "/animations/wave.glb",
                               "glTF");
    testsupport::runTask(downloadPack(client(), "wave", repository));
    EXPECT_EQ(service.requests("GET", "/animations/wave").size(), 2);

    // An id that could leave the cache folder is never asked for.
    EXPECT_THROW(testsupport::runTask(downloadPack(client(), "../wave", repository)), GLBFile::Failure);
    service.packs["static"] = testing::modelBytes();
    // The service does deliver this pack, so it is the check of its contents that throws, and no
    // file may remain in the cache.
    EXPECT_THROW(testsupport::runTask(downloadPack(client(), "static", repository)), ModelSkeleton::Failure);
    EXPECT_FALSE(QFileInfo::exists(GameModelLibrary::stateDirectory(repository) + "/animations/static.glb"));
}

TEST_F(ModelAnimationsTest, AddedClipsAreWrittenJointByJointAndReplaceTheirNamesakes)
{
    // The model already has a clip named wave, between the other two, so that adding wave has
    // something to replace.
    install("hero", testing::riggedBytes({1, true, {{"Armature|Running|BaseLayer", 1}, {"wave", 1}, {"Idle", 1}}}));
    service.packs["wave"] = testing::packBytes("wave");
    service.packs["dance"] = testing::packBytes("dance", 1, 3);
    // dance is asked for twice but added and reported once, at its first place.
    const QStringList added = testsupport::runTask(add(client(), {"dance", "dance", "wave"}, "hero", files("hero", repository), repository));
    EXPECT_EQ(added, (QStringList{"dance", "wave"}));
    // The old wave has left the middle, and the new clips stand at the end in the order asked for.
    // The raw name Armature|Running|BaseLayer is shown as running.
    EXPECT_EQ(GLBSummary::inspect(modelFile("hero").data()).animations, (QStringList{"running", "Idle", "dance", "wave"}));

    const GLBFile written = modelFile("hero");
    const Json& dance = written.list("animations")[2];
    // Three rotation channels come first and the translation of node 0 last; channel n uses
    // sampler n. The sizes of the outputs follow from that: VEC4 for a rotation, VEC3 for the
    // translation.
    ASSERT_EQ(dance["channels"].size(), 4u);
    for (std::size_t channel = 0; channel < 4; ++channel)
        EXPECT_EQ(dance["channels"][channel]["sampler"], channel);
    EXPECT_EQ(dance["channels"][3]["target"], (Json{{"node", 0}, {"path", "translation"}}));
    const Json& accessors = written.list("accessors");
    const Json& times = accessors[dance["samplers"][0]["input"].get<std::size_t>()];
    EXPECT_EQ(times["type"], "SCALAR");
    // glTF requires both bounds on the key times of an animation.
    EXPECT_TRUE(times.contains("min") && times.contains("max"));
    EXPECT_EQ(accessors[dance["samplers"][0]["output"].get<std::size_t>()]["type"], "VEC4");
    EXPECT_EQ(accessors[dance["samplers"][3]["output"].get<std::size_t>()]["type"], "VEC3");
    // Neighbouring rotation keys never flip sign.
    for (std::size_t sampler = 0; sampler < 3; ++sampler) {
        // Four floats to a key, so index 4 starts the second key and is compared with the one at
        // 0. The sum is the dot product of the two quaternions. q and -q are the same rotation,
        // but a blend between opposite signs can take the long way round.
        const std::vector<float> q = written.floats(dance["samplers"][sampler]["output"].get<qint64>());
        for (std::size_t key = 4; key < q.size(); key += 4)
            EXPECT_GE(q[key] * q[key - 4] + q[key + 1] * q[key - 3] + q[key + 2] * q[key - 2] + q[key + 3] * q[key - 1], 0);
    }
}

TEST_F(ModelAnimationsTest, RemovalTakesClipsFromTheFileThatHoldsThem)
{
    const QByteArray model = testing::riggedBytes();
    install("hero", model, testing::riggedBytes({1, true, {{"Armature|Walking|BaseLayer", 1}}}));
    try {
        // running exists and dance does not, and the whole request is refused. The comparison of
        // hero.glb further down also shows that running was not taken out on the way.
        remove({"running", "dance"}, "hero", files("hero", repository));
        ADD_FAILURE() << "removed";
    } catch (const ModelAnimationError& error) {
        EXPECT_EQ(error.message(), "The model has no animation dance; it has running, walking.");
    }
    // The walking clip was the only one in its file, so that file goes, while the model's own file
    // stays the same to the byte.
    EXPECT_EQ(remove({"walking"}, "hero", files("hero", repository)), QStringList{"walking"});
    EXPECT_FALSE(QFileInfo::exists(files("hero", repository).walking));
    EXPECT_EQ(environment.temp.readFile("projects/Racer/assets/models/hero.glb"), model);
    remove({"running"}, "hero", files("hero", repository));
    // A character left without clips gives an empty list, not an error.
    EXPECT_EQ(currentClips(files("hero", repository)), QStringList());
}

TEST_F(ModelAnimationsTest, ALinkedModelsFolderIsNeitherRewrittenNorEmptied)
{
    // The character's files sit outside the game, and its models folder links to them.
    const QByteArray model = testing::riggedBytes();
    const QByteArray walking = testing::riggedBytes({1, true, {{"Armature|Walking|BaseLayer", 1}}});
    environment.temp.writeFile("Outside/hero.glb", model);
    environment.temp.writeFile("Outside/hero.walking.glb", walking);
    // The parent has to be there first, since making a link creates no folders.
    environment.temp.makeFolder("projects/Racer/assets");
    ASSERT_TRUE(QFile::link(environment.temp.filePath("Outside"), repository + "/assets/models"));

    // One clip from each file, so that both ways of removal meet the link: rewriting hero.glb and
    // deleting hero.walking.glb.
    EXPECT_THROW(remove({"running"}, "hero", files("hero", repository)), duzudevi::UserFacingError);
    EXPECT_THROW(remove({"walking"}, "hero", files("hero", repository)), duzudevi::UserFacingError);
    EXPECT_EQ(environment.temp.readFile("Outside/hero.glb"), model);
    EXPECT_EQ(environment.temp.readFile("Outside/hero.walking.glb"), walking);
}

} // namespace
} // namespace vosk::ModelAnimations
