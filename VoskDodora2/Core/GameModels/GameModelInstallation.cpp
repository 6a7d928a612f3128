/*
 * Puts a finished model into a game's repository and describes the models found there. install
 * checks the model bytes, installs the runtime, tries to make a reference rig and hands everything
 * to ModelInstallSwitch in one call. Listing works the other way round: file names in the models
 * folder are joined with the manifest's jobs, and describeModel builds a record for each, reading
 * just the head of each model file. A file that cannot be summarised becomes a status in its
 * record, so one bad model does not stop the list.
 */
#include "Core/GameModels/GameModelInstallation.h"

#include "Core/GameModels/EarlierModelInstalls.h"
#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/GameModelRuntime.h"
#include "Core/GameModels/ModelInstallSwitch.h"
#include "Core/GameModels/ModelReferenceRig.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace vosk::GameModelLibrary {
namespace InstallationParts {
namespace {

using duzudevi::Json;

using ModelInstallSwitch::modelsFolder;
using ModelInstallSwitch::modelName;
using ModelInstallSwitch::walkingName;

QString modelFile(const QString& repository, const QString& name)
{
    return repository + u'/' + modelName(name);
}

QString walkingFile(const QString& repository, const QString& name)
{
    return repository + u'/' + walkingName(name);
}

// Takes over clip names alone; box, triangles and textures remain those of the main model. A clip
// found in both files is listed once.
void addWalkingClips(GLBSummary& summary, const GLBSummary& walking)
{
    for (const QString& clip : walking.animations)
        if (!summary.animations.contains(clip))
            summary.animations.append(clip);
}

// The header and the JSON chunk, all that the check reads: a 4k model's
// textures stay on disk, so listing fifty of them reads kilobytes.
std::optional<QByteArray> readModelHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The 12-byte GLB header, then the first chunk's length and type at 4 bytes each. That length,
    // the JSON chunk's, therefore lies at offset 12.
    constexpr qint64 headerBytes = 20;
    QByteArray head = file.read(headerBytes);
    // A stated length past the file's end reads only what is there.
    if (head.size() == headerBytes)
        head += file.read(std::min<qint64>(GLBFile::uint32(head, 12), file.size() - headerBytes));
    // A file shorter than the header comes back as it was read, leaving the verdict to inspect.
    return head;
}

// None covers both a file that cannot be opened and one that inspect refuses; callers cannot tell
// the two apart.
std::optional<GLBSummary> summaryOfFile(const QString& path)
{
    const std::optional<QByteArray> head = readModelHead(path);
    if (!head)
        return std::nullopt;
    try {
        return GLBSummary::inspect(*head);
    } catch (const duzudevi::UserFacingError&) {
        return std::nullopt;
    }
}

// A rig that cannot be made does not stop the install; fitting later makes
// one from the model file or says why it cannot.
std::optional<ModelReferenceRig::MadeRig> madeRig(const QByteArray& model, const QString& name, const GLBSummary& summary)
{
    // The summary holds names already passed through clipName, so a clip stored as
    // "Armature|Running|BaseLayer" is found here.
    if (!summary.animations.contains(QStringLiteral("running")))
        return std::nullopt;
    try {
        return ModelReferenceRig::made(model, name);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("3D model reference rig not kept"),
                                       {{QStringLiteral("action"), QStringLiteral("model_reference")},
                                        {QStringLiteral("model"), name},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
        return std::nullopt;
    }
}

double roundedToHundredths(double value)
{
    return std::round(value * 100) / 100;
}

// Points into the given vector, so the result is valid only while that vector lives unchanged. Of
// two items with the same name the first wins.
template<class Item>
const Item* firstNamed(const std::vector<Item>& items, const QString& name)
{
    const auto found = std::find_if(items.begin(), items.end(), [&name](const Item& item) { return item.name == name; });
    return found == items.end() ? nullptr : &*found;
}

Json textsOf(const QStringList& texts)
{
    // Starts as an array so that a model without clips still yields an empty list.
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

} // namespace
} // namespace InstallationParts

using namespace InstallationParts;

namespace {

GLBSummary installNamingAbsolutePaths(const QByteArray& model, const std::optional<QByteArray>& walking,
                                      const QString& name, const QString& description,
                                      const std::optional<QString>& textureResolution, const QString& repositoryFolder)
{
    // Both files are inspected before any step is given the repository, so a refused model or
    // walking file leaves the game as it was.
    GLBSummary summary = GLBSummary::inspect(model);
    if (walking)
        addWalkingClips(summary, GLBSummary::inspect(*walking));
    // The runtime first: a game never holds a model its code cannot load.
    installRuntime(repositoryFolder);
    // Made before the switch, so that model, walking file and rig go in with the same call.
    const std::optional<ModelReferenceRig::MadeRig> rig = madeRig(model, name, summary);
    ModelInstallSwitch::put({repositoryFolder, name, description, textureResolution, model, walking,
                             rig ? std::optional(rig->bytes) : std::nullopt});
    // Logged only once put has returned; an install that throws there reports no rig as kept.
    if (rig)
        ModelReferenceRig::logKept(name, rig->joints);
    return summary;
}

} // namespace

GLBSummary install(const QByteArray& model, const std::optional<QByteArray>& walking, const QString& name,
                   const QString& description, const std::optional<QString>& textureResolution,
                   const QString& repositoryFolder)
{
    // The message is rewritten to name paths relative to the repository. What is thrown on is a
    // plain UserFacingError, whatever its type was before, so callers must tell failures apart by
    // the code, which is kept. Other exceptions pass through as they are.
    try {
        return installNamingAbsolutePaths(model, walking, name, description, textureResolution, repositoryFolder);
    } catch (const duzudevi::UserFacingError& error) {
        throw duzudevi::UserFacingError(ModelInstallSwitch::relativeToRepository(error.message(), repositoryFolder),
                                        error.code());
    }
}

void finishInterruptedInstalls()
{
    EarlierModelInstalls::finish();
}

std::optional<GLBSummary> installedSummary(const QString& name, const QString& repositoryFolder)
{
    std::optional<GLBSummary> summary = summaryOfFile(modelFile(repositoryFolder, name));
    if (!summary)
        return std::nullopt;
    // The walking file is optional: when it is absent or unreadable, the model's own summary
    // stands.
    if (const std::optional<GLBSummary> walking = summaryOfFile(walkingFile(repositoryFolder, name)))
        addWalkingClips(*summary, *walking);
    return summary;
}

QSet<QString> installedNames(const QString& repositoryFolder)
{
    QSet<QString> names;
    // The filter also lets in folders, hidden entries and broken links. One named "chair.glb" thus
    // counts as installed, and describeModel then reports it as unreadable instead of leaving it
    // out.
    const QStringList items = QDir(repositoryFolder + u'/' + modelsFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& item : items) {
        if (!item.toLower().endsWith(QStringLiteral(".glb")))
            continue;
        // Cuts the four characters of the extension, in whatever case they are written; the stem
        // keeps its own case. Names that isValidName rejects are left out.
        const QString stem = item.chopped(4);
        if (isValidName(stem))
            names.insert(stem);
    }
    return names;
}

std::vector<Json> listModels(const QString& repositoryFolder)
{
    // Manifest and folder are read once here and passed to each describeModel call, not read again
    // per model.
    const Manifest manifest = readManifest(repositoryFolder);
    const QSet<QString> installed = installedNames(repositoryFolder);
    QStringList names = installed.values();
    // A first generation has a job but no file yet. A model being generated anew has both, and the
    // check keeps it from appearing twice.
    for (const Job& job : manifest.jobs)
        if (!names.contains(job.name))
            names.append(job.name);
    // A QSet has no fixed order; sorting makes the list the same from call to call.
    std::sort(names.begin(), names.end());
    std::vector<Json> records;
    for (const QString& name : names)
        records.push_back(describeModel(name, manifest, installed, repositoryFolder));
    return records;
}

Json describeModel(const QString& name, const Manifest& manifest, const QSet<QString>& installed,
                   const QString& repositoryFolder)
{
    // The record grows in stages, from what the manifest knows to what the file shows, and is
    // returned as soon as a stage has nothing to add. Readers must therefore expect the later
    // members to be missing.
    Json record = {{"name", name.toStdString()},
                   {"file", (modelsFolder + u'/' + name + QStringLiteral(".glb")).toStdString()}};
    std::optional<QString> resolution;
    if (const Entry* entry = firstNamed(manifest.models, name)) {
        record["description"] = entry->description.toStdString();
        resolution = entry->textureResolution;
    }
    // A job decides the status even when a file is installed; the record then goes on to measure
    // the present file as well.
    if (const Job* job = firstNamed(manifest.jobs, name)) {
        record["status"] = "generating";
        record["stage"] = job->stage.toStdString();
        record["animated"] = job->animated;
        record["generating_from"] = job->description.toStdString();
    } else {
        record["status"] = "ready";
    }
    // Returns before any model file is opened. For a name from listModels this means a job without
    // a file.
    if (!installed.contains(name))
        return record;
    const std::optional<GLBSummary> summary = installedSummary(name, repositoryFolder);
    if (!summary) {
        // Replaces the status set above, and none of the measured members follow.
        record["status"] = "unreadable";
        return record;
    }
    record["triangles"] = summary->triangles;
    record["textured"] = summary->textured;
    if (summary->textured)
        record["texture_resolution"] = resolution.value_or(QStringLiteral("2k")).toStdString();
    record["animations"] = textsOf(summary->animations);
    record["size_at_height_1"] = sizeAtHeightOne(summary->minimum, summary->maximum);
    record["create"] = createModelSnippet(name, summary->textured, summary->animations).toStdString();
    return record;
}

// Scales the box so that its height is 1: one 2 wide, 4 high and 1 long gives width 0.5 and length
// 0.25, rounded to two decimals. A flat model has no height to divide by, so its width and length
// stay in the file's own units.
Json sizeAtHeightOne(const std::array<double, 3>& minimum, const std::array<double, 3>& maximum)
{
    const double dx = maximum[0] - minimum[0];
    const double dy = maximum[1] - minimum[1];
    const double dz = maximum[2] - minimum[2];
    const double height = dy > 0 ? dy : 1;
    return {{"width", roundedToHundredths(dx / height)}, {"height", 1.0}, {"length", roundedToHundredths(dz / height)}};
}

QString referenceFile(const QString& name, const QString& repositoryFolder)
{
    // Only builds the path; the file need not exist, since a model can be installed without a rig.
    return duzudevi::Paths::appending(stateDirectory(repositoryFolder), QStringLiteral("rigs/") + name + QStringLiteral(".reference.glb"));
}

} // namespace vosk::GameModelLibrary
