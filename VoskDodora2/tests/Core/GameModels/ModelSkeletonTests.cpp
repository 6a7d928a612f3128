/*
 * Checks how a rigged character is read from a GLB file and how an animation from a pack is fitted
 * to it. ModelSkeleton::read turns the file's skin, nodes and animations into joints, bind
 * transforms and clips; pose samples a clip at a time, and worldTransforms carries that pose down
 * the parents. AnimationFitter::fit relies on these skeletons: it takes a pack's clip, the
 * reference clips of both sides and the character, and returns rotations per joint and a path for
 * the hips. Most malformed files are made by changing one thing in a good one, and the expected
 * refusal is compared word for word.
 */
#include "Core/GameModels/AnimationFitter.h"
#include "Core/GameModels/ModelSkeleton.h"

#include "Support/ModelFiles.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

// Gives the refusal's message, or the word "read" on success, so one table can hold both outcomes.
// An exception of another type is not caught and fails the test.
QString failureOf(const GLBFile& file)
{
    try {
        ModelSkeleton::read(file);
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("read");
}

// The dot product of two unit quaternions is the cosine of half the angle between them. The
// default tolerance of 1e-5 therefore lets through a difference of about half a degree.
void expectNear(const Quatd& a, const Quatd& b, double tolerance = 1e-5)
{
    // q and -q are the same turn.
    EXPECT_NEAR(std::abs(a.dot(b)), 1, tolerance) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

TEST(ModelSkeletonTest, ARigReadsItsJointsBindPoseAndClips)
{
    GLBFile file = testing::riggedFile({2, true, {{"Armature|Running|BaseLayer", 1}}, true});
    // Listed head first: the order puts every joint after its parent.
    Json skins = file.json["skins"];
    skins[0]["joints"] = Json::array({2, 1, 0, 3});
    file.json["skins"] = skins;
    // Matrix k of the accessor belongs to entry k of the joint list, so the matrices must be
    // reordered along with the joints. Each takes 16 floats: joint 2's are floats 32 to 47, and
    // they move to the front.
    const std::vector<float> binds = file.floats(0);
    std::vector<float> reordered;
    for (const int joint : {2, 1, 0, 3})
        reordered.insert(reordered.end(), binds.begin() + joint * 16, binds.begin() + joint * 16 + 16);
    file.json["skins"][0]["inverseBindMatrices"] = file.appendFloatAccessor(reordered, QStringLiteral("MAT4"), false);

    const ModelSkeleton skeleton = ModelSkeleton::read(file);
    EXPECT_EQ(skeleton.joints, (std::vector<qint64>{2, 1, 0, 3}));
    EXPECT_EQ(skeleton.order, (std::vector<qint64>{0, 1, 3, 2}));
    // The head is at position 0 of the joint list, so the 2 shows that the index maps names to
    // node numbers and not to list positions.
    EXPECT_EQ(skeleton.index.value("Head"), 2);
    // Row 1, column 3 is the height in the transform. The bind kept here is the joint's own
    // placement, the inverse of the matrix stored in the file.
    EXPECT_NEAR(skeleton.bind.value("Head").at(1, 3), 1.8, 1e-6);
    EXPECT_NEAR(AnimationFitter::heightSpan(skeleton), 1.0, 1e-6);
    ASSERT_EQ(skeleton.clips.size(), 1u);
    EXPECT_EQ(skeleton.clips[0].times, (std::vector<double>{0, 0.5, 1}));
    // 0.25 lies halfway between the keys at 0 and 0.5, so translation and rotation must both be
    // interpolated. The hips move 2 a second, which makes 0.5 here.
    const ModelSkeleton::Pose half = skeleton.pose(skeleton.clips[0], 0.25);
    EXPECT_NEAR(half.at(0).translation[2], 0.5, 1e-6);
    expectNear(half.at(1).rotation, Quatd{std::sin(0.1), 0, 0, std::cos(0.1)});
    // Times outside the clip are held at its ends: 9 gives the last key's value and -1 the
    // first's, with no looping or extrapolation.
    EXPECT_NEAR(skeleton.pose(skeleton.clips[0], 9).at(0).translation[2], 2, 1e-6);
    EXPECT_NEAR(skeleton.pose(skeleton.clips[0], -1).at(0).translation[2], 0, 1e-6);
    // Nodes absent from the pose keep their rest transform, so an empty pose gives the rest pose,
    // whose head height equals the bind's.
    EXPECT_NEAR(skeleton.worldTransforms({})[2].at(1, 3), 1.8, 1e-9);
}

TEST(ModelSkeletonTest, ASkeletonThatIsNotWholeIsRefused)
{
    // Builds a new rigged file for each case, so one case's damage cannot reach another.
    const auto with = [](auto change) {
        GLBFile file = testing::riggedFile();
        change(file);
        return file;
    };
    const struct {
        const char* name;
        GLBFile file;
        const char* result;
    } cases[] = {
        {"no skins", with([](GLBFile& f) { f.json.erase("skins"); }),
         "The model has no skeleton: it is not a rigged character."},
        {"no joints in the first skin",
         with([](GLBFile& f) {
             // The second skin has a joint, yet the file is refused: only the first skin counts.
             f.json["skins"] = Json::array({Json{{"joints", Json::array()}}, Json{{"joints", Json::array({0})}}});
         }),
         "The model has no skeleton: it is not a rigged character."},
        {"a joint past the nodes", with([](GLBFile& f) { f.json["skins"][0]["joints"][2] = 9; }),
         "The character's skeleton is malformed: a joint is not a node."},
        {"a negative joint", with([](GLBFile& f) { f.json["skins"][0]["joints"][2] = -1; }),
         "The character's skeleton is malformed: a joint is not a node."},
        {"two joints named alike", with([](GLBFile& f) { f.json["nodes"][2]["name"] = "Spine"; }),
         "The character's skeleton is malformed: joint names must be unique and present."},
        {"a joint without a name", with([](GLBFile& f) { f.json["nodes"][1].erase("name"); }),
         "The character's skeleton is malformed: joint names must be unique and present."},
        {"no inverse bind matrices", with([](GLBFile& f) { f.json["skins"][0].erase("inverseBindMatrices"); }),
         "The character's skeleton is malformed: the skin has no inverse bind matrices."},
        {"15 numbers per joint",
         with([](GLBFile& f) {
             // 45 floats are 15 for each of the 3 joints, where whole matrices need 48.
             f.json["skins"][0]["inverseBindMatrices"] = f.appendFloatAccessor(std::vector<float>(45, 1), QStringLiteral("SCALAR"), false);
         }),
         "The character's skeleton is malformed: one inverse bind matrix per joint."},
        {"a rotation track of 3 numbers a key",
         with([](GLBFile& f) {
             // 9 floats for 3 keys leave 3 per key, while a rotation needs 4, so 12 in all.
             f.json["animations"][0]["samplers"][1]["output"] = f.appendFloatAccessor(std::vector<float>(9, 0), QStringLiteral("VEC3"), false);
         }),
         "The character's skeleton is malformed: a track's keys do not match its times."},
        {"a sparse accessor", with([](GLBFile& f) { f.json["accessors"][0]["sparse"] = Json::object(); }),
         "The model file is malformed: accessor 0 is sparse."},
        {"a weights channel and channels past the nodes and samplers",
         with([](GLBFile& f) {
             // Channels that cannot apply are skipped, not refused: weights move no joint, and
             // node 99 and sampler 7 do not exist, so they must be checked before they are used as
             // indexes.
             Json& channels = f.json["animations"][0]["channels"];
             channels.push_back(Json{{"sampler", 0}, {"target", Json{{"node", 0}, {"path", "weights"}}}});
             channels.push_back(Json{{"sampler", 0}, {"target", Json{{"node", 99}, {"path", "rotation"}}}});
             channels.push_back(Json{{"sampler", 7}, {"target", Json{{"node", 0}, {"path", "rotation"}}}});
         }),
         "read"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(failureOf(each.file), each.result);
    }
}

TEST(ModelSkeletonTest, RestTransformsSlerpAndLoopsThroughParents)
{
    // Scaled by 2 and turned 90 degrees about z, as a matrix.
    const TRS fromMatrix = TRS::ofNode(Json{{"matrix", Json::array({0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1})}});
    // The matrix is stored column by column, so its last four numbers hold the translation 1, 2,
    // 3. The first column, 0, 2, 0, has length 2, which is the scale, and points along y, which is
    // the quarter turn.
    EXPECT_EQ(fromMatrix.translation, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(fromMatrix.scale, (std::array<double, 3>{2, 2, 2}));
    expectNear(fromMatrix.rotation, Quatd{0, 0, std::sin(M_PI / 4), std::cos(M_PI / 4)});
    // Rotations are brought to unit length, which turns a w of 2 into 1. All zeros have no length
    // to divide by and fall back to the identity, and a translation of two numbers falls back to
    // zero.
    EXPECT_EQ(TRS::ofNode(Json{{"rotation", Json::array({0, 0, 0, 2})}}).rotation, Quatd::identity());
    EXPECT_EQ(TRS::ofNode(Json{{"rotation", Json::array({0, 0, 0, 0})}}).rotation, Quatd::identity());
    EXPECT_EQ(TRS::ofNode(Json{{"translation", Json::array({1, 2})}}).translation, (std::array<double, 3>{0, 0, 0}));

    const Quatd q{0, std::sin(0.3), 0, std::cos(0.3)};
    // Both ends are the same turn with opposite signs, and a plain average of them would be zero.
    // The sign has to be flipped first so that the short way is taken.
    expectNear(Quatd::slerp(q, q.negated(), 0.5), q);
    const Quatd quarter{0, std::sin(M_PI / 4), 0, std::cos(M_PI / 4)};
    expectNear(Quatd::slerp(Quatd::identity(), quarter, 0.5), Quatd{0, std::sin(M_PI / 8), 0, std::cos(M_PI / 8)});

    GLBFile looped = testing::riggedFile();
    // Makes the head the parent of the root, which closes a circle. The walk up from 0 must stop
    // before it meets 0 again, having counted 2 and 1, or it would never end.
    looped.json["nodes"][2]["children"] = Json::array({0});
    const ModelSkeleton skeleton = ModelSkeleton::read(looped);
    EXPECT_EQ(skeleton.depth(0), 2);
    EXPECT_EQ(skeleton.worldTransforms({}).size(), skeleton.rest.size());
}

// Each joint's world rotation under the fitted clip at a key, the character posed with it.
std::vector<Mat4d> fittedWorld(const ModelSkeleton& character, const AnimationFitter::Fitted& fitted, std::size_t key)
{
    ModelSkeleton::Pose pose;
    for (const auto& [node, rotations] : fitted.rotations) {
        // Starting from the rest transform keeps the character's own bone lengths and scale; the
        // fitted clip replaces the rotation, and for the hips the translation too.
        TRS trs = character.rest[std::size_t(node)];
        trs.rotation = rotations[key];
        if (node == fitted.hips)
            trs.translation = fitted.hipsTranslations[key];
        pose[node] = trs;
    }
    return character.worldTransforms(pose);
}

TEST(AnimationFitterTest, ThePacksRunningOntoItsOwnKindReproducesTheReferenceAndScalesTheTravel)
{
    const ModelSkeleton character = ModelSkeleton::read(testing::riggedFile());
    const ModelSkeleton::Clip& running = character.clips[0];
    // The character is the same in both rounds and only the pack's size changes, so equal results
    // show that the pack's scale is taken out.
    for (const double packHeight : {1.0, 2.0}) {
        SCOPED_TRACE(packHeight);
        const ModelSkeleton pack = ModelSkeleton::read(GLBFile::read(testing::packBytes("run", packHeight, 1)));
        const ModelSkeleton::Clip& packRunning = *pack.clipNamed("reference-running");
        const AnimationFitter::Fitted fitted
            = AnimationFitter::fit(*pack.clipNamed("run"), pack, packRunning, pack, character, character, running);
        // The keys below are used as indexes into the fitted arrays and are compared with the
        // character's own clip at those times, so a mismatch has to end the test here.
        ASSERT_EQ(fitted.times, running.times);
        EXPECT_EQ(fitted.hips, 0);
        EXPECT_EQ(fitted.rotations.size(), 3u);
        for (std::size_t key = 0; key < fitted.times.size(); ++key) {
            const std::vector<Mat4d> expected = character.worldTransforms(character.pose(running, fitted.times[key]));
            const std::vector<Mat4d> world = fittedWorld(character, fitted, key);
            for (const qint64 joint : character.joints)
                expectNear(Quatd::ofMatrix(world[std::size_t(joint)]), Quatd::ofMatrix(expected[std::size_t(joint)]));
            // The pack travels by its height a second; at the character's scale, by the character's.
            EXPECT_NEAR(fitted.hipsTranslations[key][2], fitted.times[key], 1e-5);
            // The hips keep the character's height of 0.5 for either pack, while only the forward
            // travel advances with time.
            EXPECT_NEAR(fitted.hipsTranslations[key][1], 0.5, 1e-5);
        }
    }

    // The last argument gives the pack a Tail joint that the character lacks. The fit must refuse
    // and name that joint rather than drop it silently.
    const ModelSkeleton tailed = ModelSkeleton::read(GLBFile::read(testing::packBytes("run", 1, 1, true)));
    try {
        AnimationFitter::fit(tailed.clips[1], tailed, tailed.clips[0], tailed, character, character, running);
        ADD_FAILURE() << "fitted";
    } catch (const AnimationFitter::Failure& failure) {
        EXPECT_EQ(failure.message(), "The animation's skeleton is not this character's kind: they differ at Tail.");
    }
}

} // namespace
} // namespace vosk
