/*
 * Fetches library motion packs, fits their clips onto a rigged character and rewrites that
 * character's model file, or takes clips out again. The add path reads the character and reference
 * skeletons once, gets and fits one pack per id, and calls write() a single time at the end.
 * write() is also what remove() uses, so replacing and dropping clips share one rewrite of the
 * file's animation list. A walking clip can live in a second file beside the model, which is why
 * listing and removing look at both. Errors travel as exceptions, except in the listing helper,
 * which answers with an empty list.
 */
#include "Core/GameModelTools/ModelAnimations.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModels/GLBSummary.h"
#include "Core/GameModels/ModelAnimationError.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/ModelReferenceRig.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Storage/StateFile.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace vosk::ModelAnimations {
namespace ModelAnimationsParts {
namespace {

using namespace std::chrono_literals;
using duzudevi::Json;
using duzudevi::StateFile;

QByteArray readOrThrow(const QString& path)
{
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status != StateFile::ReadStatus::read)
        throw duzudevi::UserFacingError(QStringLiteral("The file ") + path + QStringLiteral(" could not be read."),
                                        QStringLiteral("model_read"));
    return read.bytes;
}

void logInfo(const QString& message, const QString& action, duzudevi::LogFields fields)
{
    fields.insert(QStringLiteral("action"), action);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, message, fields);
}

// A file that cannot be read, or that inspect rejects with a UserFacingError, counts as having no
// clips. Callers therefore cannot tell a missing walking file from one without animations, and
// need not: both add nothing to the list.
QStringList clipsOfFile(const QString& path)
{
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status != StateFile::ReadStatus::read)
        return {};
    try {
        return GLBSummary::inspect(read.bytes).animations;
    } catch (const duzudevi::UserFacingError&) {
        return {};
    }
}

QString packPath(const QString& id, const QString& repository)
{
    return duzudevi::Paths::appending(GameModelLibrary::stateDirectory(repository),
                                      QStringLiteral("animations/") + id + QStringLiteral(".glb"));
}

std::vector<float> narrowed(const std::vector<double>& values)
{
    return {values.begin(), values.end()};
}

// The quaternions with no sign flip between neighbouring keys.
std::vector<float> continuousRotations(std::vector<Quatd> rotations)
{
    // A quaternion and its negative are the same rotation, but interpolating between neighbours of
    // opposite sign can turn the long way round. Each key is compared with its predecessor after
    // that one was corrected, so a flip carries on: w values 1, -1, -0.9 (other parts zero) become
    // 1, 1, 0.9.
    for (std::size_t key = 1; key < rotations.size(); ++key)
        if (rotations[key].dot(rotations[key - 1]) < 0)
            rotations[key] = rotations[key].negated();
    std::vector<float> values;
    for (const Quatd& q : rotations)
        values.insert(values.end(), {float(q.x), float(q.y), float(q.z), float(q.w)});
    return values;
}

// Turns one fitted clip into a glTF animation object. The key data is appended to the file as
// accessors along the way, so the file changes even though only the JSON is returned; the caller
// has to put that JSON into the animation list.
Json fittedAnimation(GLBFile& file, const ModelSkeleton& skeleton, const FittedAnimation& animation)
{
    const AnimationFitter::Fitted& fitted = animation.second;
    // One time accessor serves as the input of every sampler below, so each output needs one value
    // per entry of fitted.times.
    const qint64 times = file.appendFloatAccessor(narrowed(fitted.times), QStringLiteral("SCALAR"), true);
    Json samplers = Json::array();
    Json channels = Json::array();
    const auto addChannel = [&](qint64 output, qint64 node, const char* path) {
        // The channel takes samplers.size() before the sampler is pushed, which is the index that
        // sampler is about to get: the first channel refers to sampler 0, the second to sampler 1.
        // Swapping the two pushes would put every reference one too high.
        channels.push_back(Json{{"sampler", samplers.size()}, {"target", Json{{"node", node}, {"path", path}}}});
        samplers.push_back(Json{{"input", times}, {"output", output}, {"interpolation", "LINEAR"}});
    };
    // Going by the skeleton's order fixes the order of the channels; joints the fit gave no
    // rotations for get no channel.
    for (const qint64 node : skeleton.order) {
        const auto rotations = fitted.rotations.find(node);
        if (rotations == fitted.rotations.end())
            continue;
        addChannel(file.appendFloatAccessor(continuousRotations(rotations->second), QStringLiteral("VEC4"), false), node,
                   "rotation");
    }
    // Only the hips get a translation channel; the other joints are moved by their rotations
    // alone.
    std::vector<float> translations;
    for (const auto& point : fitted.hipsTranslations)
        translations.insert(translations.end(), {float(point[0]), float(point[1]), float(point[2])});
    addChannel(file.appendFloatAccessor(translations, QStringLiteral("VEC3"), false), fitted.hips, "translation");
    return {{"name", animation.first.toStdString()}, {"samplers", samplers}, {"channels", channels}};
}

// Prefers the clip named like the id and otherwise takes the first one that is not the running
// clip, so a pack holding the running clip and one clip of another name still works. The result
// refers into the pack, which must outlive it.
const ModelSkeleton::Clip& animationClip(const ModelSkeleton& pack, const QString& id)
{
    if (const ModelSkeleton::Clip* named = pack.clipNamed(id))
        return *named;
    const auto other = std::find_if(pack.clips.begin(), pack.clips.end(), [](const ModelSkeleton::Clip& clip) {
        return clip.name != ModelReferenceRig::runningClipName;
    });
    if (other == pack.clips.end() || !pack.clipNamed(ModelReferenceRig::runningClipName))
        throw GLBFile::Failure::malformed(QStringLiteral("the animation pack for ") + id + QStringLiteral(" has no clips"));
    return *other;
}

// The file's path inside the game; files() makes both below it.
QString placeInGame(const Files& modelFiles, const QString& file)
{
    return duzudevi::Paths::relativeInside(duzudevi::Paths::standardized(modelFiles.repository),
                                           duzudevi::Paths::standardized(file))
        .value_or(file);
}

// The walking file goes as a name: a link there goes, never its target. The failure, if any.
std::optional<QString> removeWalkingFile(const Files& modelFiles)
{
    return duzudevi::RepositoryFileWrites::removeFile(modelFiles.repository, placeInGame(modelFiles, modelFiles.walking));
}

} // namespace
} // namespace ModelAnimationsParts

using namespace ModelAnimationsParts;

// Builds paths only and does not look at the disk. For the name fox in /game it gives
// /game/assets/models/fox.glb and /game/assets/models/fox.walking.glb.
Files files(const QString& name, const QString& repositoryFolder)
{
    const QString folder = repositoryFolder + QStringLiteral("/assets/models/");
    return {folder + name + QStringLiteral(".glb"), folder + name + QStringLiteral(".walking.glb"), repositoryFolder};
}

bool isAnimationID(const QString& id)
{
    // For example, idle and jump-2 match, while Jump, a--b, -a and an empty id do not.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return pattern.match(id).hasMatch();
}

QCoro::Task<QByteArray> downloadPack(ProxyModelClient client, QString id, QString repositoryFolder)
{
    // The id names a file of the cache: only a library id may.
    if (!isAnimationID(id))
        throw GLBFile::Failure::malformed(QStringLiteral("the animation id ") + id + QStringLiteral(" is not one of the library's"));
    QElapsedTimer started;
    started.start();
    const QString path = packPath(id, repositoryFolder);
    // A kept pack is parsed again before use. One that no longer parses is not an error: control
    // falls through to the download, which writes over it.
    if (const StateFile::ReadResult cached = StateFile::read(path); cached.status == StateFile::ReadStatus::read) {
        bool usable = true;
        try {
            GLBFile::read(cached.bytes);
        } catch (const GLBFile::Failure&) {
            usable = false;
        }
        if (usable)
            co_return cached.bytes;
    }
    QStringList route{QStringLiteral("animations"), id};
    const QByteArray bytes = co_await client.send("GET", std::move(route), ProxyModelClient::QueryItems(), std::nullopt, 600s);
    // Run for its checks alone, the results are dropped. Being ahead of the write, a reply that
    // fails to parse throws before it can enter the cache.
    ModelSkeleton::read(GLBFile::read(bytes));
    if (!QDir().mkpath(duzudevi::Paths::parent(path)))
        throw duzudevi::UserFacingError(QStringLiteral("The pack cache could not be made."), QStringLiteral("model_pack"));
    if (const std::optional<QString> error = StateFile::writeAtomically(path, bytes))
        throw duzudevi::UserFacingError(*error, QStringLiteral("model_pack"));
    logInfo(QStringLiteral("3D animation pack downloaded"), QStringLiteral("model_animation_pack"),
            {{QStringLiteral("animation"), id}, {QStringLiteral("bytes"), bytes.size()},
             {QStringLiteral("ms"), qint64(started.elapsed())}});
    co_return bytes;
}

// Reading, fitting and writing run off the calling thread: a character's
// file is several megabytes and each clip a few thousand matrices.
QCoro::Task<QStringList> add(ProxyModelClient client, QStringList ids, QString name, Files modelFiles, QString repositoryFolder)
{
    QElapsedTimer started;
    started.start();
    using Skeletons = std::pair<ModelSkeleton, ModelSkeleton>;
    // The character is read before any pack is requested, so an unreadable model file ends the
    // call without a download.
    std::function<Skeletons()> readSkeletons = [name, modelFiles, repositoryFolder] {
        return Skeletons{ModelSkeleton::read(GLBFile::read(readOrThrow(modelFiles.model))),
                         ModelReferenceRig::load(name, modelFiles.model, repositoryFolder)};
    };
    const Skeletons skeletons = co_await duzudevi::runInBackground(std::move(readSkeletons));
    std::vector<FittedAnimation> fitted;
    QStringList added;
    // Ids are handled one after another and repeats are skipped: dance, dance, wave fetches and
    // fits two packs and returns dance, wave.
    for (const QString& id : ids) {
        if (added.contains(id))
            continue;
        const QByteArray bytes = co_await downloadPack(client, id, repositoryFolder);
        // The captures are copies because the work runs on another thread. The clip and the
        // running clip are both from the same pack, hence the pack is passed as the skeleton of
        // each.
        std::function<AnimationFitter::Fitted()> fitPack = [bytes, id, skeletons] {
            const ModelSkeleton pack = ModelSkeleton::read(GLBFile::read(bytes));
            const ModelSkeleton::Clip& clip = animationClip(pack, id);
            const ModelSkeleton::Clip& packRunning = *pack.clipNamed(ModelReferenceRig::runningClipName);
            const ModelSkeleton& reference = skeletons.second;
            return AnimationFitter::fit(clip, pack, packRunning, pack, skeletons.first, reference,
                                        *reference.clipNamed(ModelReferenceRig::runningClipName));
        };
        fitted.emplace_back(id, co_await duzudevi::runInBackground(std::move(fitPack)));
        added.append(id);
    }
    // All clips are written in one go after the last fit, so a failure on the third pack leaves
    // the model file without the first two as well.
    std::function<bool()> writeClips = [fitted, modelFiles] {
        write(fitted, {}, modelFiles);
        return true;
    };
    co_await duzudevi::runInBackground(std::move(writeClips));
    // The new walking clip now sits in the model file, which makes the separate file redundant. It
    // goes only after the write, since a failed write would otherwise cost the character the walk
    // it had.
    if (ids.contains(QStringLiteral("walking")))
        removeWalkingFile(modelFiles);
    logInfo(QStringLiteral("3D animations added"), QStringLiteral("model_animations_add"),
            {{QStringLiteral("model"), name}, {QStringLiteral("animations"), ids.join(u',')},
             {QStringLiteral("ms"), qint64(started.elapsed())}});
    co_return added;
}

void write(const std::vector<FittedAnimation>& fitted, const QSet<QString>& removed, const Files& modelFiles)
{
    GLBFile file = GLBFile::read(readOrThrow(modelFiles.model));
    const ModelSkeleton skeleton = ModelSkeleton::read(file);
    // Fitted names are dropped along with the removed ones, so adding a clip the model already has
    // replaces it instead of doubling it. With idle and dance in the file and a fitted dance, idle
    // is kept and the new dance follows it.
    QSet<QString> dropped = removed;
    for (const FittedAnimation& animation : fitted)
        dropped.insert(animation.first);
    Json animations = Json::array();
    for (const Json& animation : file.list("animations")) {
        // An animation without a string name is compared as an empty name. The comparison uses
        // GLBSummary::clipName, not the raw name.
        const QString name = animation.contains("name") && animation["name"].is_string()
            ? QString::fromStdString(animation["name"].get<std::string>())
            : QString();
        if (!dropped.contains(GLBSummary::clipName(name)))
            animations.push_back(animation);
    }
    for (const FittedAnimation& animation : fitted)
        animations.push_back(fittedAnimation(file, skeleton, animation));
    // The order matters from here: the fitted clips have already appended their accessors, the new
    // list must be in place before compact(), and the bytes are taken last.
    file.json["animations"] = animations;
    file.compact();
    const QByteArray bytes = file.data();
    // Called for its exception: a result that cannot be inspected stops here, with the old file
    // still on disk.
    GLBSummary::inspect(bytes);
    if (const std::optional<QString> error
        = duzudevi::RepositoryFileWrites::writeFile(modelFiles.repository, placeInGame(modelFiles, modelFiles.model), bytes))
        throw duzudevi::UserFacingError(*error + u'.', QStringLiteral("model_write"));
}

QStringList currentClips(const Files& modelFiles)
{
    // With idle and running in the model and walking and running in the walking file, the result
    // is idle, running, walking.
    QStringList clips = clipsOfFile(modelFiles.model);
    for (const QString& clip : clipsOfFile(modelFiles.walking))
        if (!clips.contains(clip))
            clips.append(clip);
    return clips;
}

QStringList remove(const QStringList& clips, const QString& name, const Files& modelFiles)
{
    // Checking against both files lets a clip that only the walking file holds pass. The loop
    // finishes before the first write, so one unknown name among several leaves everything as it
    // was.
    const QStringList have = currentClips(modelFiles);
    for (const QString& clip : clips)
        if (!have.contains(clip))
            throw ModelAnimationError::unknownClip(clip, have);
    const QStringList own = clipsOfFile(modelFiles.model);
    QSet<QString> fromModel;
    for (const QString& clip : clips)
        if (own.contains(clip))
            fromModel.insert(clip);
    // Skipped when no requested clip is in the model file, which then is not rewritten. If the
    // rewrite throws, the walking file has not been touched yet.
    if (!fromModel.isEmpty())
        write({}, fromModel, modelFiles);
    if (clips.contains(QStringLiteral("walking")) && !own.contains(QStringLiteral("walking"))
        && removeWalkingFile(modelFiles))
        throw duzudevi::UserFacingError(QStringLiteral("The walking file could not be removed."), QStringLiteral("model_write"));
    logInfo(QStringLiteral("3D animations removed"), QStringLiteral("model_animations_remove"),
            {{QStringLiteral("model"), name}, {QStringLiteral("animations"), clips.join(u',')}});
    return clips;
}

} // namespace vosk::ModelAnimations
