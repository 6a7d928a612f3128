/*
 * Derives a small rig file from a character's GLB bytes and keeps it on disk for later reading.
 * made() checks for a running clip and lets stripped() cut the file down without writing anything,
 * and keep() stores the result. load() is the lazy way in: it reads the stored rig, has keep()
 * make it first when the file does not exist, and returns the parsed skeleton.
 */
#include "Core/GameModels/ModelReferenceRig.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModels/GLBSummary.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/ModelAnimationError.h"
#include "Foundation/Paths.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::ModelReferenceRig {
namespace ReferenceRigParts {
namespace {

using duzudevi::Json;
using duzudevi::StateFile;

QByteArray readOrThrow(const QString& path)
{
    // Any status other than read becomes the same error, so a caller gets the bytes or an
    // exception.
    const StateFile::ReadResult read = StateFile::read(path);
    if (read.status != StateFile::ReadStatus::read)
        throw duzudevi::UserFacingError(QStringLiteral("The file ") + path + QStringLiteral(" could not be read."),
                                        QStringLiteral("model_read"));
    return read.bytes;
}

void logReference(const QString& message, duzudevi::LogFields fields)
{
    fields.insert(QStringLiteral("action"), QStringLiteral("model_reference"));
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, message, fields);
}

} // namespace
} // namespace ReferenceRigParts

using namespace ReferenceRigParts;

GLBFile stripped(const GLBFile& file, const std::map<QString, QString>& renaming)
{
    GLBFile rig = file;
    Json nodes = file.list("nodes");
    // Nodes lose their mesh keys but stay in the list, even when nothing is left in them: joints,
    // children and clips refer to nodes by index.
    for (Json& node : nodes)
        for (const char* key : {"mesh", "skin", "weights"})
            node.erase(key);
    rig.json["nodes"] = nodes;
    // The skins list is not among these, because ModelSkeleton::read() needs its joints and
    // inverse bind matrices.
    for (const char* key : {"meshes", "materials", "textures", "images", "samplers", "cameras", "extensionsUsed",
                            "extensionsRequired"})
        rig.json.erase(key);
    Json kept = Json::array();
    for (Json animation : file.list("animations")) {
        // The lookup uses the name as clipName() returns it, so the keys of renaming must be in
        // that form. A missing or non-text name is treated as an empty one.
        const QString name = GLBSummary::clipName(
            animation.contains("name") && animation["name"].is_string() ? QString::fromStdString(animation["name"]) : QString());
        const auto renamed = renaming.find(name);
        if (renamed == renaming.end())
            continue;
        animation["name"] = renamed->second.toStdString();
        kept.push_back(animation);
    }
    // A file without animations does not gain an empty list, while one whose clips were all
    // dropped has its old list replaced by an empty one.
    if (rig.json.contains("animations") || !kept.empty())
        rig.json["animations"] = kept;
    // Runs after the last change to the JSON, when the dropped lists and clips are no longer
    // referred to.
    rig.compact();
    return rig;
}

MadeRig made(const QByteArray& model, const QString& name)
{
    const GLBFile file = GLBFile::read(model);
    const ModelSkeleton skeleton = ModelSkeleton::read(file);
    // Compares names the same way stripped() does, so a clip found here is also kept and renamed
    // there.
    const bool runs = std::any_of(skeleton.clips.begin(), skeleton.clips.end(), [](const ModelSkeleton::Clip& clip) {
        return GLBSummary::clipName(clip.name) == u"running";
    });
    if (!runs)
        throw ModelAnimationError::notAnimated(name);
    return {stripped(file, {{QStringLiteral("running"), runningClipName}}).data(), qint64(skeleton.joints.size())};
}

void keep(const QByteArray& model, const QString& name, const QString& repositoryFolder)
{
    // Built before the folder is made, so a model that cannot be read or has no running clip
    // leaves the disk untouched.
    const MadeRig rig = made(model, name);
    const QString path = GameModelLibrary::referenceFile(name, repositoryFolder);
    if (!QDir().mkpath(duzudevi::Paths::parent(path)))
        throw duzudevi::UserFacingError(QStringLiteral("The folder for ") + path + QStringLiteral(" could not be made."),
                                        QStringLiteral("model_reference"));
    if (const std::optional<QString> error = StateFile::writeAtomically(path, rig.bytes))
        throw duzudevi::UserFacingError(*error, QStringLiteral("model_reference"));
    logKept(name, rig.joints);
}

void logKept(const QString& name, qint64 joints)
{
    logReference(QStringLiteral("3D model reference rig kept"),
                 {{QStringLiteral("model"), name}, {QStringLiteral("joints"), joints}});
}

ModelSkeleton load(const QString& name, const QString& modelFile, const QString& repositoryFolder)
{
    const QString path = GameModelLibrary::referenceFile(name, repositoryFolder);
    // An existing rig is used as it is, without comparing it with the model file.
    if (!QFileInfo::exists(path)) {
        keep(readOrThrow(modelFile), name, repositoryFolder);
        logReference(QStringLiteral("3D model reference rig made from its current file"), {{QStringLiteral("model"), name}});
    }
    // Read back from disk even when just made, so new and old rigs pass through the same parsing
    // and the same clip check.
    ModelSkeleton skeleton = ModelSkeleton::read(GLBFile::read(readOrThrow(path)));
    if (!skeleton.clipNamed(runningClipName))
        throw ModelAnimationError::noReference(name);
    return skeleton;
}

} // namespace vosk::ModelReferenceRig
