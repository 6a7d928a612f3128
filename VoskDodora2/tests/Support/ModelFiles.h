/*
 * Builds small GLB files in memory for tests: a plain box, a jointed rig with clips, an animation
 * pack, or a container around any JSON text. The box and the rig fill a GLBFile, appending numbers
 * to its binary chunk and naming them in the JSON by the index each append returns. The byte
 * functions then serialize the result, while glbOfJson lays out its bytes by hand and so also
 * takes JSON the writer would not produce.
 */
#pragma once

#include "Core/GameModels/GLBFile.h"
#include "Support/SolidPng.h"

#include <QByteArray>
#include <QtEndian>
#include <QStringList>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace vosk::testing {

// GLB files the model tests build with the program's own writer: a box
// standing on the ground, optionally textured with a real PNG, with clips
// that move its node.
struct ModelFileOptions {
    // Width, height and depth along x, y and z.
    std::array<float, 3> size{1, 2, 1};
    bool textured = true;
    QStringList clips;
};

// Appends bytes to the binary chunk as a buffer view of their own.
inline qint64 appendBufferView(GLBFile& file, const QByteArray& bytes)
{
    // Starts the view on a multiple of four: a chunk of 10 bytes grows to 12 before the new bytes
    // follow. The offset below is read after this padding and before the append, so it points at
    // the first new byte.
    while (file.bin.size() % 4 != 0)
        file.bin.append('\0');
    duzudevi::Json views = file.list("bufferViews");
    views.push_back({{"buffer", 0}, {"byteOffset", file.bin.size()}, {"byteLength", bytes.size()}});
    file.json["bufferViews"] = views;
    file.bin.append(bytes);
    // The chunk has grown by the padding and the bytes, so the buffer's length in the JSON must
    // follow.
    file.updateBufferLength();
    // The index of the view just added, by which images refer to it.
    return qint64(views.size()) - 1;
}

// The 36 corners of the 12 triangles of a box from (-x/2, 0, -z/2) to (x/2, y, z/2).
inline std::vector<float> boxTriangles(const std::array<float, 3>& size)
{
    const float x = size[0] / 2;
    const float y = size[1];
    const float z = size[2] / 2;
    // Corners 0 to 3 go round the side at -z and 4 to 7 round the side at +z in the same order, so
    // corner n + 4 lies straight across from corner n.
    const std::array<std::array<float, 3>, 8> corner{{{-x, 0, -z}, {x, 0, -z}, {x, y, -z}, {-x, y, -z},
                                                      {-x, 0, z},  {x, 0, z},  {x, y, z},  {-x, y, z}}};
    const int faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                              {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
    // Corners are repeated for each triangle instead of indexed, giving 36 × 3 = 108 floats, so
    // the mesh needs no index accessor.
    std::vector<float> values;
    for (const auto& face : faces)
        for (const int index : face)
            values.insert(values.end(), corner[std::size_t(index)].begin(), corner[std::size_t(index)].end());
    return values;
}

inline GLBFile modelFile(const ModelFileOptions& options = {})
{
    GLBFile file;
    using duzudevi::Json;
    file.json = {{"asset", {{"version", "2.0"}}},
                 {"scene", 0},
                 {"scenes", Json::array({Json{{"nodes", Json::array({0})}}})}};
    const qint64 positions = file.appendFloatAccessor(boxTriangles(options.size), QStringLiteral("VEC3"), true);
    Json primitive = {{"attributes", {{"POSITION", positions}}}, {"mode", 4}};
    if (options.textured) {
        // The PNG lives inside the binary chunk. The material names texture 0, the texture names
        // image 0 and the image names this view, so a reader finds it by following the indices.
        const qint64 view = appendBufferView(file, solidPng(Qt::darkCyan, 4));
        file.json["images"] = Json::array({Json{{"bufferView", view}, {"mimeType", "image/png"}}});
        file.json["textures"] = Json::array({Json{{"source", 0}}});
        file.json["materials"]
            = Json::array({Json{{"pbrMetallicRoughness", Json{{"baseColorTexture", Json{{"index", 0}}}}}}});
        primitive["material"] = 0;
    }
    file.json["meshes"] = Json::array({Json{{"primitives", Json::array({primitive})}}});
    file.json["nodes"] = Json::array({Json{{"name", "Box"}, {"mesh", 0}}});
    Json animations = Json::array();
    // Each clip gets its own key times and moves node 0 from the ground to one unit up within one
    // second.
    for (const QString& clip : options.clips) {
        const qint64 times = file.appendFloatAccessor({0.0f, 1.0f}, QStringLiteral("SCALAR"), true);
        const qint64 moves = file.appendFloatAccessor({0, 0, 0, 0, 1, 0}, QStringLiteral("VEC3"), false);
        const Json sampler = {{"input", times}, {"output", moves}, {"interpolation", "LINEAR"}};
        const Json channel = {{"sampler", 0}, {"target", Json{{"node", 0}, {"path", "translation"}}}};
        animations.push_back(
            Json{{"name", clip.toStdString()}, {"samplers", Json::array({sampler})}, {"channels", Json::array({channel})}});
    }
    // glTF allows no empty arrays at its top level, so a model without clips has no animations
    // entry at all.
    if (!options.clips.isEmpty())
        file.json["animations"] = animations;
    return file;
}

inline QByteArray modelBytes(const ModelFileOptions& options = {})
{
    return modelFile(options).data();
}

// A rigged character's GLB: joints Hips, Spine and Head stacked up the y
// axis to the height, a skinned box, and clips that run: the hips travel
// forward by the height per second and turn, the spine bends.
struct RigOptions {
    double height = 1;
    bool withMesh = true;
    // Clip names to the clips' speeds of travel (1: the running motion).
    std::vector<std::pair<QString, double>> clips{{"Armature|Running|BaseLayer", 1}};
    // One joint more, "Tail", under the hips.
    bool withTail = false;
};

// A unit quaternion about an axis, as x, y, z, w.
inline std::array<float, 4> turn(std::array<double, 3> axis, double angle)
{
    // A quaternion carries half the angle: angle 0 gives 0, 0, 0, 1. The axis must have length
    // one, or the result is no unit quaternion.
    const double s = std::sin(angle / 2);
    return {float(axis[0] * s), float(axis[1] * s), float(axis[2] * s), float(std::cos(angle / 2))};
}

inline GLBFile riggedFile(const RigOptions& options = {})
{
    using duzudevi::Json;
    const double h = options.height;
    GLBFile file;
    file.json = {{"asset", {{"version", "2.0"}}}};
    // Each translation is relative to the parent joint, so the heights add up down the chain: at
    // height 1 the hips stand at 0.5, the spine at 0.7 and the head at 0.9.
    Json nodes = Json::array({Json{{"name", "Hips"}, {"translation", Json::array({0, 0.5 * h, 0})}, {"children", Json::array({1})}},
                              Json{{"name", "Spine"}, {"translation", Json::array({0, 0.2 * h, 0})}, {"children", Json::array({2})}},
                              Json{{"name", "Head"}, {"translation", Json::array({0, 0.2 * h, 0})}}});
    std::vector<float> inverseBinds;
    // The same joints' heights above the ground, in the order of the joints list, with the tail
    // last at 0.5 - 0.1 = 0.4. They must be changed together with the node translations.
    const double heights[] = {0.5 * h, 0.7 * h, 0.9 * h, 0.4 * h};
    const int jointCount = options.withTail ? 4 : 3;
    for (int joint = 0; joint < jointCount; ++joint) {
        // An inverse bind matrix undoes the joint's rest position, hence the minus sign. glTF
        // stores matrices column by column, so the shift stands in the last four numbers.
        const float y = float(-heights[joint]);
        inverseBinds.insert(inverseBinds.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, y, 0, 1});
    }
    Json joints = Json::array({0, 1, 2});
    // The tail joins the nodes before the body does, so it is always node 3 and the hips can name
    // it as a child by that number.
    if (options.withTail) {
        nodes[0]["children"] = Json::array({1, 3});
        nodes.push_back(Json{{"name", "Tail"}, {"translation", Json::array({0, -0.1 * h, 0})}});
        joints.push_back(3);
    }
    const qint64 binds = file.appendFloatAccessor(inverseBinds, QStringLiteral("MAT4"), false);
    file.json["skins"] = Json::array({Json{{"joints", joints}, {"inverseBindMatrices", binds}}});
    Json sceneNodes = Json::array({0});
    if (options.withMesh) {
        const qint64 positions = file.appendFloatAccessor(boxTriangles({0.5f, float(h), 0.25f}), QStringLiteral("VEC3"), true);
        file.json["meshes"] = Json::array({Json{{"primitives", Json::array({Json{{"attributes", {{"POSITION", positions}}}}})}}});
        nodes.push_back(Json{{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
        // The body is a scene root of its own beside the hips, and its index depends on the tail:
        // 4 with it, 3 without.
        sceneNodes.push_back(qint64(nodes.size()) - 1);
    }
    file.json["nodes"] = nodes;
    file.json["scenes"] = Json::array({Json{{"nodes", sceneNodes}}});
    Json animations = Json::array();
    for (const auto& [clipName, speed] : options.clips) {
        // Three keys per clip, shared as the input of all its samplers; each list of values below
        // must therefore hold three entries.
        const std::vector<float> times{0, 0.5f, 1};
        std::vector<float> hips;
        std::vector<float> hipsTurns;
        std::vector<float> spineBends;
        for (const float t : times) {
            // The hips keep their rest height while z grows with time: at height 2 and speed 1
            // they stand at z 0, 1 and 2. A translation track replaces the node's own translation,
            // so the height has to be repeated here.
            hips.insert(hips.end(), {0, float(0.5 * h), float(speed * t * h)});
            // Speed scales the turns as well as the travel: at speed 1 the clip ends with the hips
            // turned 0.6 radians about y and the spine bent 0.8 about x.
            const auto hipsTurn = turn({0, 1, 0}, speed * 0.6 * t);
            const auto spineBend = turn({1, 0, 0}, speed * 0.8 * t);
            hipsTurns.insert(hipsTurns.end(), hipsTurn.begin(), hipsTurn.end());
            spineBends.insert(spineBends.end(), spineBend.begin(), spineBend.end());
        }
        const qint64 input = file.appendFloatAccessor(times, QStringLiteral("SCALAR"), true);
        Json samplers = Json::array();
        Json channels = Json::array();
        const auto track = [&](const std::vector<float>& values, const char* type, qint64 node, const char* path) {
            const qint64 output = file.appendFloatAccessor(values, QString::fromLatin1(type), false);
            // The sampler's index is the list's size before the sampler is added, so the channel
            // must be pushed first.
            channels.push_back(Json{{"sampler", samplers.size()}, {"target", Json{{"node", node}, {"path", path}}}});
            samplers.push_back(Json{{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        };
        track(hips, "VEC3", 0, "translation");
        track(hipsTurns, "VEC4", 0, "rotation");
        track(spineBends, "VEC4", 1, "rotation");
        animations.push_back(Json{{"name", clipName.toStdString()}, {"samplers", samplers}, {"channels", channels}});
    }
    file.json["animations"] = animations;
    if (options.withMesh)
        file.json["textures"] = Json::array({Json{{"source", 0}}});
    return file;
}

inline QByteArray riggedBytes(const RigOptions& options = {})
{
    return riggedFile(options).data();
}

// A library animation pack: the rig without a mesh, with its running clip as
// "reference-running" and the animation under its id.
inline QByteArray packBytes(const QString& id, double height = 1, double speed = 2, bool withTail = false)
{
    // The default speed of 2 makes the named clip travel twice as far as the reference clip in the
    // same second, so tests can tell the two apart.
    return riggedBytes({height, false, {{"reference-running", 1}, {id, speed}}, withTail});
}

// GLB bytes of a JSON text as it stands, with an optional binary chunk.
inline QByteArray glbOfJson(const QByteArray& json, const QByteArray& bin = {})
{
    // The text is not parsed, so malformed JSON gets through as well. GLB wants chunks in
    // multiples of four bytes, with spaces filling up JSON and zeros filling up binary data.
    QByteArray text = json;
    while (text.size() % 4 != 0)
        text.append(' ');
    QByteArray out;
    // GLB numbers are little-endian whatever the machine's own order.
    const auto put = [&out](quint32 value) {
        char little[4];
        qToLittleEndian(value, little);
        out.append(little, 4);
    };
    QByteArray binary = bin;
    while (binary.size() % 4 != 0)
        binary.append('\0');
    put(0x46546C67);
    put(2);
    // The whole file's length: 12 bytes of header, 8 before each chunk's content, and the padded
    // contents. A text of 2 bytes and a binary of 5 become 4 and 8, so this writes 20 + 4 + 8 + 8
    // = 40. Both paddings must be done before this point.
    put(quint32(20 + text.size() + (binary.isEmpty() ? 0 : 8 + binary.size())));
    put(quint32(text.size()));
    put(0x4E4F534A);
    out.append(text);
    if (!binary.isEmpty()) {
        put(quint32(binary.size()));
        put(0x004E4942);
        out.append(binary);
    }
    return out;
}

} // namespace vosk::testing
