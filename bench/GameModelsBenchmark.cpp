// The 3D model tools' reads of a game's models, each model a 15 MB GLB file
// (a 4k model's size): one box mesh of 20000 triangles and 15 MB of texture
// bytes in its binary chunk, with a JSON chunk of a generated model's size.
//
// - `InspectModel`: GLBSummary::inspect of the whole file's bytes, as an
//   install checks a download. The goal is 30 ms or less.
// - `InspectManyNodes`: the same of a scene of 20000 nodes, a tree four
//   children wide, each node placed and turned, every tenth one showing the
//   mesh. The goal is 30 ms or less.
// - `ListModels`: list_3d_models' text for a game of 50 such models (the
//   first call outside the timing). The goal is 100 ms or less per call.
// - `FitClip`: AnimationFitter::fit of one clip of 150 keys onto a character
//   of 65 joints among 100 nodes, calibrated by running clips of 150 keys.
//   The goal is 50 ms or less.

#include "Configuration/Vidiv.h"
#include "Core/GameModelTools/ModelList.h"
#include "Core/GameModels/AnimationFitter.h"
#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GLBSummary.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Logging/VidivLogger.h"

#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

using duzudevi::Json;

constexpr int modelCount = 50;
constexpr qsizetype textureBytes = 15 * 1024 * 1024;
constexpr int triangleCount = 20000;

class SilentLogger final : public duzudevi::VidivLogger {
public:
    void log(duzudevi::VidivLogLevel, const QString&, const duzudevi::LogFields&) override { }
    void breadcrumb(const QString&, const QString&, duzudevi::VidivLogLevel,
                    const std::optional<duzudevi::LogFields>&) override
    {
    }
};

QByteArray largeModel()
{
    vosk::GLBFile file;
    file.json = {{"asset", {{"version", "2.0"}}}};
    std::vector<float> positions;
    positions.reserve(std::size_t(triangleCount) * 9);
    for (int vertex = 0; vertex < triangleCount * 3; ++vertex) {
        positions.push_back(float(vertex % 7));
        positions.push_back(float(vertex % 11));
        positions.push_back(float(vertex % 5));
    }
    const qint64 accessor = file.appendFloatAccessor(positions, QStringLiteral("VEC3"), true);
    file.bin.append(QByteArray(textureBytes, '\x5a'));
    file.updateBufferLength();
    Json nodes = Json::array();
    for (int node = 0; node < 60; ++node)
        nodes.push_back(Json{{"name", "Node" + std::to_string(node)}, {"mesh", 0}, {"translation", Json::array({node, 0, 0})}});
    file.json["nodes"] = nodes;
    file.json["meshes"] = Json::array({Json{{"primitives", Json::array({Json{{"attributes", {{"POSITION", accessor}}}}})}}});
    file.json["textures"] = Json::array({Json{{"source", 0}}});
    return file.data();
}

const QByteArray& modelBytes()
{
    static const QByteArray bytes = largeModel();
    return bytes;
}

QByteArray manyNodesModel()
{
    constexpr int nodeCount = 20000;
    vosk::GLBFile file;
    file.json = {{"asset", {{"version", "2.0"}}}};
    const qint64 accessor = file.appendFloatAccessor({0, 0, 0, 1, 1, 1, 1, 0, 1}, QStringLiteral("VEC3"), true);
    Json nodes = Json::array();
    for (int node = 0; node < nodeCount; ++node) {
        Json children = Json::array();
        for (int child = 4 * node + 1; child <= 4 * node + 4 && child < nodeCount; ++child)
            children.push_back(child);
        Json entry = {{"name", "Node" + std::to_string(node)},
                      {"translation", Json::array({node % 13, node % 7, 0})},
                      {"rotation", Json::array({0, 0.3826834, 0, 0.9238795})},
                      {"children", children}};
        if (node % 10 == 0)
            entry["mesh"] = 0;
        nodes.push_back(entry);
    }
    file.json["nodes"] = nodes;
    file.json["scenes"] = Json::array({Json{{"nodes", Json::array({0})}}});
    file.json["meshes"] = Json::array({Json{{"primitives", Json::array({Json{{"attributes", {{"POSITION", accessor}}}}})}}});
    return file.data();
}

class GameWorld {
public:
    GameWorld()
    {
        duzudevi::Vidiv::configure(std::make_shared<SilentLogger>(), m_folder.filePath("app"),
                                   m_folder.filePath("app/UserProjects"), m_folder.filePath("app/Meta"),
                                   m_folder.filePath("app/Chats"), false);
        m_repository = m_folder.makeFolder(QStringLiteral("projects/Racer"));
        QDir().mkpath(m_repository + QStringLiteral("/assets/models"));
        for (int model = 0; model < modelCount; ++model) {
            QFile file(m_repository + QStringLiteral("/assets/models/model-%1.glb").arg(model));
            file.open(QIODevice::WriteOnly);
            file.write(modelBytes());
        }
        vosk::GameModelLibrary::writeManifest({}, {}, m_repository);
    }

    const QString& repository() const { return m_repository; }

private:
    testsupport::TemporaryFolder m_folder;
    QString m_repository;
};

void InspectModel(benchmark::State& state)
{
    const QByteArray& bytes = modelBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(vosk::GLBSummary::inspect(bytes));
}
BENCHMARK(InspectModel)->Unit(benchmark::kMillisecond);

void InspectManyNodes(benchmark::State& state)
{
    static const QByteArray bytes = manyNodesModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(vosk::GLBSummary::inspect(bytes));
}
BENCHMARK(InspectManyNodes)->Unit(benchmark::kMillisecond);

void ListModels(benchmark::State& state)
{
    static GameWorld world;
    benchmark::DoNotOptimize(vosk::ModelTools::listText(world.repository()));
    for (auto _ : state)
        benchmark::DoNotOptimize(vosk::ModelTools::listText(world.repository()));
}
BENCHMARK(ListModels)->Unit(benchmark::kMillisecond);

// 65 joints in a binary tree under "Hips", 35 more nodes beside them, and a
// clip that turns every joint and moves the hips, 150 keys long.
vosk::ModelSkeleton skeletonWithClip(double height, double speed)
{
    constexpr int jointCount = 65;
    constexpr int nodeCount = 100;
    constexpr int keyCount = 150;
    vosk::ModelSkeleton skeleton;
    for (int node = 0; node < nodeCount; ++node) {
        vosk::TRS rest;
        rest.translation = {0, node == 0 ? height / 2 : height / 40, 0};
        skeleton.rest.push_back(rest);
        skeleton.names.append(node == 0 ? QStringLiteral("Hips") : QStringLiteral("Joint%1").arg(node));
        if (node > 0)
            skeleton.parent[node] = (node - 1) / 2;
    }
    const std::vector<vosk::Mat4d> world = skeleton.worldTransforms({});
    for (qint64 joint = 0; joint < jointCount; ++joint) {
        skeleton.joints.push_back(joint);
        skeleton.index.insert(skeleton.names[joint], joint);
        skeleton.name[joint] = skeleton.names[joint];
        skeleton.bind.insert(skeleton.names[joint], world[std::size_t(joint)]);
    }
    skeleton.order = skeleton.joints;
    vosk::ModelSkeleton::Clip clip;
    for (int key = 0; key < keyCount; ++key)
        clip.times.push_back(key / 30.0);
    for (qint64 joint = 0; joint < jointCount; ++joint) {
        vosk::ModelSkeleton::Track rotation;
        rotation.width = 4;
        rotation.times = clip.times;
        for (const double t : clip.times) {
            const double angle = speed * t * (1 + joint % 5) * 0.1;
            rotation.values.insert(rotation.values.end(), {std::sin(angle / 2), 0, 0, std::cos(angle / 2)});
        }
        clip.tracks[joint][QStringLiteral("rotation")] = rotation;
    }
    vosk::ModelSkeleton::Track hips;
    hips.times = clip.times;
    for (const double t : clip.times)
        hips.values.insert(hips.values.end(), {0, height / 2, speed * t * height});
    clip.tracks[0][QStringLiteral("translation")] = hips;
    clip.name = QStringLiteral("reference-running");
    skeleton.clips.push_back(clip);
    clip.name = QStringLiteral("dance");
    skeleton.clips.push_back(clip);
    return skeleton;
}

void FitClip(benchmark::State& state)
{
    const vosk::ModelSkeleton character = skeletonWithClip(1, 1);
    const vosk::ModelSkeleton pack = skeletonWithClip(2, 1.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(vosk::AnimationFitter::fit(pack.clips[1], pack, pack.clips[0], pack, character, character,
                                                            character.clips[0]));
}
BENCHMARK(FitClip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
