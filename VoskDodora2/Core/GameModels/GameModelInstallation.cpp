#include "Core/GameModels/GameModelInstallation.h"

#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/GameModelRuntime.h"
#include "Core/GameModels/ModelReferenceRig.h"
#include "Core/StepJournals/StepJournal.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/StateFile.h"
#include "VidivToolManager/RepositoryFileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace vosk::GameModelLibrary {
namespace InstallationParts {
namespace {

using duzudevi::Json;
using duzudevi::StateFile;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString modelsFolder = QStringLiteral("assets/models");
const QString journalKind = QStringLiteral("ModelInstalls");
const QString stagedSuffix = QStringLiteral(".installing");

QString modelName(const QString& name)
{
    return modelsFolder + u'/' + name + QStringLiteral(".glb");
}

QString walkingName(const QString& name)
{
    return modelsFolder + u'/' + name + QStringLiteral(".walking.glb");
}

QString modelFile(const QString& repository, const QString& name)
{
    return repository + u'/' + modelName(name);
}

QString walkingFile(const QString& repository, const QString& name)
{
    return repository + u'/' + walkingName(name);
}

// The hidden name a new file is written under beside the one it replaces.
QString stagedName(const QString& path)
{
    return duzudevi::Paths::appending(duzudevi::Paths::parent(path),
                                      u'.' + duzudevi::Paths::lastComponent(path) + stagedSuffix);
}

void addWalkingClips(GLBSummary& summary, const GLBSummary& walking)
{
    for (const QString& clip : walking.animations)
        if (!summary.animations.contains(clip))
            summary.animations.append(clip);
}

[[noreturn]] void throwWriteFailure(const QString& error)
{
    throw duzudevi::UserFacingError(error + u'.', QStringLiteral("model_write"));
}

void throwOnFailure(const std::optional<QString>& error)
{
    if (error)
        throwWriteFailure(*error);
}

// The header and the JSON chunk, all that the check reads: a 4k model's
// textures stay on disk, so listing fifty of them reads kilobytes.
std::optional<QByteArray> readModelHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    constexpr qint64 headerBytes = 20;
    QByteArray head = file.read(headerBytes);
    // A stated length past the file's end reads only what is there.
    if (head.size() == headerBytes)
        head += file.read(std::min<qint64>(GLBFile::uint32(head, 12), file.size() - headerBytes));
    return head;
}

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

void recordInstalled(const QString& name, const QString& description, const std::optional<QString>& textureResolution,
                     const QString& repository)
{
    const std::lock_guard guard(lock());
    Manifest manifest = readManifest(repository);
    std::erase_if(manifest.models, [&name](const Entry& entry) { return entry.name == name; });
    manifest.models.push_back({name, description, textureResolution});
    std::erase_if(manifest.jobs, [&name](const Job& job) { return job.name == name; });
    writeManifest(manifest.models, manifest.jobs, repository);
}

// A rig that cannot be made does not stop the install; fitting later makes
// one from the model file or says why it cannot.
std::optional<ModelReferenceRig::MadeRig> madeRig(const QByteArray& model, const QString& name, const GLBSummary& summary)
{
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

// What an install journal holds: enough to finish the switch or undo the
// staging without the bytes, which wait under their hidden names.
struct InstallRecord {
    QString repository;
    QString name;
    QString description;
    std::optional<QString> textureResolution;
    bool walking = false;
    bool rig = false;
};

Json encoded(const InstallRecord& record)
{
    Json object = {{"repository", record.repository.toStdString()}, {"name", record.name.toStdString()},
                   {"description", record.description.toStdString()}, {"walking", record.walking},
                   {"rig", record.rig}};
    if (record.textureResolution)
        object["textureResolution"] = record.textureResolution->toStdString();
    return object;
}

QString textAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

bool flagAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::optional<InstallRecord> decoded(const Json& object)
{
    InstallRecord record{textAt(object, "repository"), textAt(object, "name"), textAt(object, "description"),
                         std::nullopt, flagAt(object, "walking"), flagAt(object, "rig")};
    if (record.repository.isEmpty() || !isValidName(record.name))
        return std::nullopt;
    if (const QString resolution = textAt(object, "textureResolution"); !resolution.isEmpty())
        record.textureResolution = resolution;
    return record;
}

void writeStagedRig(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(duzudevi::Paths::parent(path)))
        throwWriteFailure(QStringLiteral("The folder for ") + path + QStringLiteral(" could not be made"));
    if (const std::optional<QString> error = StateFile::writeAtomically(stagedName(path), bytes))
        throwWriteFailure(*error);
}

// Writes every new file under its hidden name, each step journaled first.
void stage(StepJournal& journal, const InstallRecord& record, const QByteArray& model,
           const std::optional<QByteArray>& walking, const std::optional<ModelReferenceRig::MadeRig>& rig)
{
    journal.record(QStringLiteral("staging model"));
    throwOnFailure(RepositoryFileWrites::writeFile(record.repository, stagedName(modelName(record.name)), model));
    if (walking) {
        journal.record(QStringLiteral("staging walking"));
        throwOnFailure(RepositoryFileWrites::writeFile(record.repository, stagedName(walkingName(record.name)), *walking));
    }
    if (rig) {
        journal.record(QStringLiteral("staging rig"));
        writeStagedRig(referenceFile(record.name, record.repository), rig->bytes);
    }
}

// Puts a repository file's staged copy in place, or removes the old file when the install has none.
std::optional<QString> switchGameFile(const QString& repository, const QString& file, bool present)
{
    if (!present)
        return RepositoryFileWrites::removeFile(repository, file);
    const RepositoryFileWrites::Place staged = RepositoryFileWrites::placeOf(repository, stagedName(file));
    if (staged.refusal)
        return staged.refusal;
    // Switched before the process ended.
    if (!duzudevi::Paths::existsWithoutFollowing(staged.path))
        return std::nullopt;
    return RepositoryFileWrites::rename(repository, stagedName(file), file, true);
}

// The rig lives in the app's own state folder, beside its staged copy.
std::optional<QString> switchRig(const QString& path, bool present)
{
    const QByteArray file = QFile::encodeName(path);
    // A staged copy that is gone was switched before the process ended.
    const int result = present ? std::rename(QFile::encodeName(stagedName(path)).constData(), file.constData())
                               : std::remove(file.constData());
    if (result != 0 && errno != ENOENT)
        return QStringLiteral("The file ") + path + QStringLiteral(" could not be replaced");
    return std::nullopt;
}

// Takes every step of the switch that is not taken yet, each journaled first;
// taking a step again does nothing more.
void switchInstall(StepJournal& journal, const InstallRecord& record)
{
    journal.record(QStringLiteral("switching model"));
    throwOnFailure(switchGameFile(record.repository, modelName(record.name), true));
    journal.record(QStringLiteral("switching walking"));
    throwOnFailure(switchGameFile(record.repository, walkingName(record.name), record.walking));
    journal.record(QStringLiteral("switching rig"));
    throwOnFailure(switchRig(referenceFile(record.name, record.repository), record.rig));
    journal.record(QStringLiteral("switching manifest"));
    recordInstalled(record.name, record.description, record.textureResolution, record.repository);
}

// Removes what the staging wrote; the old install stays as it was.
void undoStaging(const InstallRecord& record)
{
    RepositoryFileWrites::removeFile(record.repository, stagedName(modelName(record.name)));
    RepositoryFileWrites::removeFile(record.repository, stagedName(walkingName(record.name)));
    QFile::remove(stagedName(referenceFile(record.name, record.repository)));
}

void logInterrupted(const QString& message, const QString& name, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
                                   {{QStringLiteral("action"), QStringLiteral("model_install_journal")},
                                    {QStringLiteral("model"), name},
                                    {QStringLiteral("error"), error}});
}

void finishInterrupted(StepJournal journal)
{
    const std::optional<InstallRecord> record = decoded(journal.current());
    if (!record) {
        logInterrupted(QStringLiteral("An unfinished 3D model install names no model"), QString(), QString());
        journal.finish();
        return;
    }
    // A game removed since has nothing left to finish.
    if (!QFileInfo(record->repository).isDir()) {
        journal.finish();
        return;
    }
    if (journal.step().startsWith(QStringLiteral("staging"))) {
        undoStaging(*record);
        journal.finish();
        return;
    }
    try {
        switchInstall(journal, *record);
        journal.finish();
    } catch (const std::exception& error) {
        logInterrupted(QStringLiteral("An unfinished 3D model install could not be completed"), record->name,
                       duzudevi::UserFacingError::descriptionOf(error));
    }
}

double roundedToHundredths(double value)
{
    return std::round(value * 100) / 100;
}

template<class Item>
const Item* firstNamed(const std::vector<Item>& items, const QString& name)
{
    const auto found = std::find_if(items.begin(), items.end(), [&name](const Item& item) { return item.name == name; });
    return found == items.end() ? nullptr : &*found;
}

Json textsOf(const QStringList& texts)
{
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

} // namespace
} // namespace InstallationParts

using namespace InstallationParts;

GLBSummary install(const QByteArray& model, const std::optional<QByteArray>& walking, const QString& name,
                   const QString& description, const std::optional<QString>& textureResolution,
                   const QString& repositoryFolder)
{
    GLBSummary summary = GLBSummary::inspect(model);
    if (walking)
        addWalkingClips(summary, GLBSummary::inspect(*walking));
    // The runtime first: a game never holds a model its code cannot load.
    installRuntime(repositoryFolder);
    const std::optional<ModelReferenceRig::MadeRig> rig = madeRig(model, name, summary);
    const InstallRecord record{repositoryFolder, name, description, textureResolution, walking.has_value(),
                               rig.has_value()};
    StepJournal journal = StepJournal::begin(journalKind, encoded(record), QStringLiteral("staging"));
    try {
        stage(journal, record, model, walking, rig);
    } catch (...) {
        undoStaging(record);
        journal.finish();
        throw;
    }
    // From here the launch completes the switch if this process ends first.
    switchInstall(journal, record);
    journal.finish();
    if (rig)
        ModelReferenceRig::logKept(name, rig->joints);
    return summary;
}

void finishInterruptedInstalls()
{
    for (StepJournal& journal : StepJournal::unfinished(journalKind))
        finishInterrupted(std::move(journal));
}

std::optional<GLBSummary> installedSummary(const QString& name, const QString& repositoryFolder)
{
    std::optional<GLBSummary> summary = summaryOfFile(modelFile(repositoryFolder, name));
    if (!summary)
        return std::nullopt;
    if (const std::optional<GLBSummary> walking = summaryOfFile(walkingFile(repositoryFolder, name)))
        addWalkingClips(*summary, *walking);
    return summary;
}

QSet<QString> installedNames(const QString& repositoryFolder)
{
    QSet<QString> names;
    const QStringList items = QDir(repositoryFolder + u'/' + modelsFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& item : items) {
        if (!item.toLower().endsWith(QStringLiteral(".glb")))
            continue;
        const QString stem = item.chopped(4);
        if (isValidName(stem))
            names.insert(stem);
    }
    return names;
}

std::vector<Json> listModels(const QString& repositoryFolder)
{
    const Manifest manifest = readManifest(repositoryFolder);
    const QSet<QString> installed = installedNames(repositoryFolder);
    QStringList names = installed.values();
    for (const Job& job : manifest.jobs)
        if (!names.contains(job.name))
            names.append(job.name);
    std::sort(names.begin(), names.end());
    std::vector<Json> records;
    for (const QString& name : names)
        records.push_back(describeModel(name, manifest, installed, repositoryFolder));
    return records;
}

Json describeModel(const QString& name, const Manifest& manifest, const QSet<QString>& installed,
                   const QString& repositoryFolder)
{
    Json record = {{"name", name.toStdString()},
                   {"file", (modelsFolder + u'/' + name + QStringLiteral(".glb")).toStdString()}};
    std::optional<QString> resolution;
    if (const Entry* entry = firstNamed(manifest.models, name)) {
        record["description"] = entry->description.toStdString();
        resolution = entry->textureResolution;
    }
    if (const Job* job = firstNamed(manifest.jobs, name)) {
        record["status"] = "generating";
        record["stage"] = job->stage.toStdString();
        record["animated"] = job->animated;
        record["generating_from"] = job->description.toStdString();
    } else {
        record["status"] = "ready";
    }
    if (!installed.contains(name))
        return record;
    const std::optional<GLBSummary> summary = installedSummary(name, repositoryFolder);
    if (!summary) {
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
    return duzudevi::Paths::appending(stateDirectory(repositoryFolder), QStringLiteral("rigs/") + name + QStringLiteral(".reference.glb"));
}

} // namespace vosk::GameModelLibrary
