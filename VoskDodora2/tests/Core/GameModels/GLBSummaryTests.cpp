/*
 * Checks what GLBSummary reports about a model (its bounds, triangle count, clip names and whether
 * it is textured) and with which message it refuses one. Most tests describe a model as JSON
 * alone, wrap it as a GLB and inspect it, since bounds and counts come from the accessors' own
 * members. The cases follow the path of an inspection: required extensions, the choice of scene,
 * the walk over nodes with their transforms, then the primitives of each mesh. Many models are
 * deliberately odd, to pin down which faults read as an absent member and which refuse the file.
 */
#include "Core/GameModels/GLBSummary.h"

#include "Core/GameModels/GLBInspectorError.h"
#include "Json/JsonText.h"
#include "Support/ModelFiles.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

// A unit cube's POSITION accessor, by its bounds alone: the summary reads no binary data.
Json cubeAccessor(qint64 count = 36)
{
    return {{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", count},
            {"min", Json::array({-0.5, -0.5, -0.5})}, {"max", Json::array({0.5, 0.5, 0.5})}};
}

// The primitive has neither indices nor a mode, so its triangles are counted from the POSITION
// accessor, three vertices to each.
Json cubeMesh()
{
    return {{"primitives", Json::array({Json{{"attributes", {{"POSITION", 0}}}}})}};
}

GLBSummary inspect(const Json& json)
{
    return GLBSummary::inspect(testing::glbOfJson(duzudevi::JsonText::compact(json)));
}

// Only GLBInspectorError becomes a message. An unrelated exception type escaping from the
// inspection fails the test instead of passing for a refusal.
QString failureOfBytes(const QByteArray& bytes)
{
    try {
        GLBSummary::inspect(bytes);
    } catch (const GLBInspectorError& error) {
        return error.message();
    }
    return QStringLiteral("inspected");
}

QString failureOf(const Json& json)
{
    return failureOfBytes(testing::glbOfJson(duzudevi::JsonText::compact(json)));
}

TEST(GLBSummaryTest, AGeneratedModelIsMeasuredCountedAndNamed)
{
    const GLBSummary summary = GLBSummary::inspect(
        testing::modelBytes({{2, 4, 1}, true, {"Armature|Running|BaseLayer", "Armature|walking_slow|x", "Idle"}}));
    // The generated box of 2 by 4 by 1 is centred in x and z but stands on y = 0, hence a height
    // from 0 to 4 and not from -2 to 2.
    EXPECT_EQ(summary.minimum, (std::array<double, 3>{-1, 0, -0.5}));
    EXPECT_EQ(summary.maximum, (std::array<double, 3>{1, 4, 0.5}));
    EXPECT_EQ(summary.triangles, 12);
    EXPECT_TRUE(summary.textured);
    EXPECT_EQ(summary.animations, (QStringList{"running", "walking", "Idle"}));
    EXPECT_FALSE(GLBSummary::inspect(testing::modelBytes({{1, 1, 1}, false, {}})).textured);
}

TEST(GLBSummaryTest, RefusalsComeInTheirOrder)
{
    const Json base = {{"accessors", Json::array({cubeAccessor()})},
                       {"meshes", Json::array({cubeMesh()})},
                       {"nodes", Json::array({Json{{"mesh", 0}}})}};
    // Each case starts from a model that can be inspected and changes one member, so the message
    // belongs to that change.
    const auto with = [&base](const char* key, Json value) {
        Json json = base;
        json[key] = std::move(value);
        return json;
    };
    Json sceneTwoOfTwo = with("scenes", Json::array({Json{{"nodes", Json::array({0})}}, Json::object()}));
    sceneTwoOfTwo["scene"] = 2;
    Json noBounds = base;
    noBounds["accessors"][0].erase("max");
    Json noPosition = base;
    noPosition["meshes"][0]["primitives"][0]["attributes"] = {{"NORMAL", 0}};
    // An extension leads to a refusal when it is required, not when it is merely listed as used.
    // In the first case the one ahead of it in the list is passed over, and the message names the
    // one that matters. Scene 2 is the first index past a list of two, and a missing max is enough
    // for the bounds to count as absent.
    const struct {
        const char* name;
        Json json;
        const char* result;
    } cases[] = {
        {"a texture extension the game cannot decode",
         with("extensionsRequired", Json::array({"KHR_materials_unlit", "KHR_texture_basisu"})),
         "The model needs KHR_texture_basisu, which the game cannot decode."},
        {"meshopt only among the extensions used", with("extensionsUsed", Json::array({"EXT_meshopt_compression"})),
         "inspected"},
        {"a scene past the list",
         sceneTwoOfTwo,
         "The model file is malformed: no scene 2."},
        {"a POSITION without bounds", noBounds, "The model file is malformed: a POSITION accessor has no bounds."},
        {"a primitive without POSITION", noPosition, "The model has no geometry."},
        {"nodes without meshes", with("nodes", Json::array({Json::object()})), "The model has no geometry."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(failureOf(each.json), each.result);
    }
    EXPECT_THROW(GLBSummary::inspect(QByteArray("glTF")), GLBInspectorError);
}

TEST(GLBSummaryTest, TheWalkFollowsTheSceneWithItsTransformsOnceAndWithoutRecursion)
{
    // Without scenes the roots are the nodes nobody lists as a child: 0, then 1 and its child 2.
    Json json = {{"accessors", Json::array({cubeAccessor()})}, {"meshes", Json::array({cubeMesh()})}};
    json["nodes"] = Json::array({Json{{"mesh", 0}, {"translation", Json::array({10, 0, 0})}},
                                 Json{{"children", Json::array({2})}, {"translation", Json::array({0, 5, 0})}},
                                 Json{{"mesh", 0}}});
    GLBSummary summary = inspect(json);
    // Node 0 spans 9.5 to 10.5 in x. Node 2 inherits its parent's shift and spans 4.5 to 5.5 in y.
    // The summary joins both boxes, so each limit may come from a different node.
    EXPECT_EQ(summary.minimum, (std::array<double, 3>{-0.5, -0.5, -0.5}));
    EXPECT_EQ(summary.maximum, (std::array<double, 3>{10.5, 5.5, 0.5}));
    EXPECT_EQ(summary.triangles, 24);

    // A skinned node is measured without its own scale; its child with it.
    json["nodes"] = Json::array({Json{{"mesh", 0}, {"skin", 0}, {"scale", Json::array({100, 100, 100})},
                                      {"children", Json::array({1})}},
                                 Json{{"mesh", 0}, {"translation", Json::array({0, 0.01, 0})}}});
    summary = inspect(json);
    // The child's top lies at 0.01 + 0.5 = 0.51 and the parent's scale makes it 51. If the skinned
    // node were measured with its own scale the result would be only 50, and if the scale were not
    // passed on, 0.51.
    EXPECT_DOUBLE_EQ(summary.maximum[1], 51);
    EXPECT_DOUBLE_EQ(summary.minimum[0], -50);

    // Turned 45 degrees about y.
    const double half = std::sin(M_PI / 8);
    // A quaternion holds the sine and cosine of half the angle, so pi / 8 turns the cube by pi /
    // 4. Its unit square then spans its diagonal, the square root of 2, in x and z.
    json["nodes"] = Json::array({Json{{"mesh", 0}, {"rotation", Json::array({0, half, 0, std::cos(M_PI / 8)})}}});
    summary = inspect(json);
    EXPECT_NEAR(summary.maximum[0] - summary.minimum[0], std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(summary.maximum[2] - summary.minimum[2], std::sqrt(2.0), 1e-9);

    // A cycle through children and a chain 100000 deep end; each node counts once.
    json["scenes"] = Json::array({Json{{"nodes", Json::array({0})}}});
    // Both nodes are listed as somebody's child, so the search for roots used above would find
    // none; the scene names node 0 as the start. Node 1 leads back to node 0 and to itself, yet
    // the count stays at 2 * 12.
    json["nodes"] = Json::array({Json{{"mesh", 0}, {"children", Json::array({1})}}, Json{{"mesh", 0}, {"children", Json::array({0, 1})}}});
    EXPECT_EQ(inspect(json).triangles, 24);
    Json chain = Json::array();
    // Each node is the child of the one before it, so a recursive walk would go 10000 calls deep.
    // The last one names child 10000, which the list does not hold, and the walk passes over it:
    // 10000 * 12 gives 120000.
    for (int node = 0; node < 10000; ++node)
        chain.push_back(Json{{"mesh", 0}, {"children", Json::array({node + 1})}});
    json["nodes"] = chain;
    EXPECT_EQ(inspect(json).triangles, 120000);
}

TEST(GLBSummaryTest, TrianglesFollowThePrimitiveMode)
{
    // Mode 4 takes three vertices for each triangle, so 36 indices make 12. Strips (5) and fans
    // (6) make two fewer triangles than vertices: 6 give 4, and a single one gives 0, not -1.
    // Lines (1) make none. The text "fan" is no mode and reads as absent, which means plain
    // triangles; without indices the 8 positions then give 8 / 3, rounded down to 2.
    const struct {
        Json primitive;
        qint64 triangles;
    } cases[] = {
        {{{"indices", 1}, {"mode", 4}}, 12},
        {{{"indices", 2}, {"mode", 5}}, 4},
        {{{"indices", 3}, {"mode", 6}}, 0},
        {{{"indices", 1}, {"mode", 1}}, 0},
        {{{"mode", "fan"}}, 2},
        {Json::object(), 2},
    };
    for (const auto& each : cases) {
        Json primitive = each.primitive;
        primitive["attributes"] = {{"POSITION", 0}};
        const Json json = {{"accessors", Json::array({cubeAccessor(8), Json{{"count", 36}}, Json{{"count", 6}}, Json{{"count", 1}}})},
                           {"meshes", Json::array({Json{{"primitives", Json::array({primitive})}}})},
                           {"nodes", Json::array({Json{{"mesh", 0}}})}};
        EXPECT_EQ(inspect(json).triangles, each.triangles) << primitive.dump();
    }
}

// The summary reads the chunk where the parser left it: each member of the
// wrong kind reads as absent, of repeated keys the last counts, and a text
// only the careful reader takes (an integer past 64 bits) reads the same.
TEST(GLBSummaryTest, MembersOfTheWrongKindReadAsAbsent)
{
    const QByteArray accessor = R"({"count":36,"min":[-0.5,-0.5,-0.5],"max":[0.5,0.5,0.5]})";
    const QByteArray mesh = R"({"primitives":[{"attributes":{"POSITION":0}}]})";
    // The model is put together as text because a Json value could not hold a repeated key. The
    // extra members are inserted just before the closing brace and must bring their own leading
    // comma.
    const auto model = [&](const QByteArray& nodes, const QByteArray& more = {}) {
        return "{\"accessors\":[" + accessor + "],\"meshes\":[" + mesh + "],\"nodes\":" + nodes + more + "}";
    };
    // How far a wrong entry reaches depends on the list. One entry that is no object voids the
    // whole node list, and a number among the required extensions voids that list, so nothing is
    // refused. Among children only the wrong entries drop out, and 1 is still followed. A
    // translation needs at least three numbers and uses the first three; a matrix needs sixteen,
    // with the x shift in the thirteenth.
    const struct {
        const char* name;
        QByteArray json;
        QString result;
    } cases[] = {
        {"a mesh index as text", model(R"([{"mesh":"0"}])"), "The model has no geometry."},
        {"a mesh index as 0.0", model(R"([{"mesh":0.0}])"), "12 triangles, x from -0.5 to 0.5"},
        {"a mesh index of 0.5", model(R"([{"mesh":0.5}])"), "The model has no geometry."},
        {"the last of a repeated mesh index", model(R"([{"mesh":3,"mesh":0}])"), "12 triangles, x from -0.5 to 0.5"},
        {"a repeated mesh index ending in text", model(R"([{"mesh":0,"mesh":"x"}])"), "The model has no geometry."},
        {"nodes as an object", model(R"({"0":{"mesh":0}})"), "The model has no geometry."},
        {"a node that is no object", model(R"([{"mesh":0},1])"), "The model has no geometry."},
        {"a translation holding text", model(R"([{"mesh":0,"translation":[1,"2",3]}])"), "12 triangles, x from -0.5 to 0.5"},
        {"a translation of four numbers", model(R"([{"mesh":0,"translation":[1,2,3,4]}])"), "12 triangles, x from 0.5 to 1.5"},
        {"a translation of two numbers", model(R"([{"mesh":0,"translation":[1,2]}])"), "12 triangles, x from -0.5 to 0.5"},
        {"a matrix of fifteen numbers", model(R"([{"mesh":0,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,5,0,0]}])"),
         "12 triangles, x from -0.5 to 0.5"},
        {"a matrix of sixteen", model(R"([{"mesh":0,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,5,0,0,1]}])"),
         "12 triangles, x from 4.5 to 5.5"},
        {"children holding text and fractions",
         model(R"([{"children":["1",1.5,1]},{"mesh":0,"translation":[2,0,0]}])", R"(,"scenes":[{"nodes":[0]}])"),
         "12 triangles, x from 1.5 to 2.5"},
        {"a scene index as text", model(R"([{"mesh":0}])", R"(,"scenes":[{"nodes":[0]}],"scene":"1")"),
         "12 triangles, x from -0.5 to 0.5"},
        {"attributes as an array", model(R"([{"mesh":0}])").replace(R"({"POSITION":0})", "[0]"), "The model has no geometry."},
        {"an integer past 64 bits beside", model(R"([{"mesh":0}])", R"(,"extras":99999999999999999999)"),
         "12 triangles, x from -0.5 to 0.5"},
        {"a required extension list holding a number",
         model(R"([{"mesh":0}])", R"(,"extensionsRequired":["KHR_texture_basisu",1])"), "12 triangles, x from -0.5 to 0.5"},
        {"a root that is no object", "[" + model(R"([{"mesh":0}])") + "]",
         "The model file is malformed: unreadable JSON chunk."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QString result;
        try {
            const GLBSummary summary = GLBSummary::inspect(testing::glbOfJson(each.json));
            // The range in x is enough to tell whether a transform was applied: a shift of 5 turns
            // -0.5 to 0.5 into 4.5 to 5.5. Refusals share the same text column, so one comparison
            // covers both outcomes.
            result = QStringLiteral("%1 triangles, x from %2 to %3")
                         .arg(summary.triangles)
                         .arg(summary.minimum[0])
                         .arg(summary.maximum[0]);
        } catch (const GLBInspectorError& error) {
            result = error.message();
        }
        EXPECT_EQ(result, each.result);
    }
}

// Texts of animations and textures of the wrong kind read as absent too.
TEST(GLBSummaryTest, ClipsAndTexturesOfTheWrongKind)
{
    const Json base = {{"accessors", Json::array({cubeAccessor()})},
                       {"meshes", Json::array({cubeMesh()})},
                       {"nodes", Json::array({Json{{"mesh", 0}}})}};
    Json json = base;
    json["animations"] = Json::array({Json{{"name", 7}}, "Idle", Json{{"name", "Armature|Running|BaseLayer"}}});
    json["textures"] = Json::object({{"0", Json::object()}});
    GLBSummary summary = inspect(json);
    // A clip without a readable name keeps its place as an empty text. The list therefore still
    // has one entry for each animation, in the file's order.
    EXPECT_EQ(summary.animations, (QStringList{"", "", "running"}));
    EXPECT_FALSE(summary.textured);
    json["animations"] = Json::object({{"name", "Idle"}});
    // A list of textures counts by having an entry, even one that is no object. Animations given
    // as an object, on the other hand, are no list and yield no clips.
    json["textures"] = Json::array({1});
    summary = inspect(json);
    EXPECT_TRUE(summary.animations.isEmpty());
    EXPECT_TRUE(summary.textured);
}

// The text is read where it lies in the file; the bytes after the JSON chunk
// never complete it.
TEST(GLBSummaryTest, TheJsonChunkEndsWhereItsHeaderSays)
{
    const QByteArray whole = R"({"accessors":[{"count":3,"min":[0,0,0],"max":[1,1,1]}],)"
                             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}]})";
    // The last two characters, "]}", are cut from the text before it is wrapped, so the chunk's
    // length leaves them out. The same two characters follow the chunk, and a parser running past
    // its end would find a complete document there.
    const QByteArray cut = testing::glbOfJson(whole.chopped(2)) + "]}" + QByteArray(64, ' ');
    EXPECT_EQ(failureOfBytes(cut), "The model file is malformed: unreadable JSON chunk.");
    // The brackets after the chunk would spoil the text if they were parsed, and taken as a chunk
    // header they would state a length far past the file. Neither matters to the summary: three
    // vertices make one triangle.
    EXPECT_EQ(GLBSummary::inspect(testing::glbOfJson(whole) + QByteArray(64, ']')).triangles, 1);
}

TEST(GLBSummaryTest, ClipNamesAndSlugs)
{
    // A name is shortened only if it has three parts and the first is exactly "Armature", in that
    // case. The middle part is then cut at its first underscore and made a slug, so "walking_slow"
    // gives "walking" and "__" gives an empty text. Other names come back unchanged, capitals
    // included.
    const struct {
        const char* name;
        const char* clip;
    } clips[] = {
        {"Armature|Running|BaseLayer", "running"}, {"Armature|walking_slow|x", "walking"},
        {"Armature|Jump Up!|BaseLayer", "jump-up"}, {"Armature|__|x", ""},
        {"armature|Running|BaseLayer", "armature|Running|BaseLayer"}, {"Armature|Running", "Armature|Running"},
        {"Running", "Running"},
    };
    for (const auto& each : clips)
        EXPECT_EQ(GLBSummary::clipName(each.name), each.clip) << each.name;
    // Letters become lower case, each run of other characters becomes one hyphen, and none is left
    // at either end: " , " between the words gives a single hyphen.
    EXPECT_EQ(GLBSummary::slug("  Hello , World 2 "), "hello-world-2");
    // Accented letters are not reduced to their base letter but count as separators. The first one
    // vanishes at the start, and the second joins with the space into one hyphen.
    EXPECT_EQ(GLBSummary::slug(QString::fromUtf8("\xc3\x89t\xc3\xa9 fort")), "t-fort");
}

} // namespace
} // namespace vosk
