#include "Core/GameModels/ModelInstallSwitch.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/StateFile.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace vosk::GameModelLibrary::ModelInstallSwitch {
namespace {

using duzudevi::Json;
using duzudevi::StateFile;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString journalKind = QStringLiteral("ModelInstalls");
const QString stagedSuffix = QStringLiteral(".installing");

// The hidden name a new file is written under beside the one it replaces.
QString stagedName(const QString& path)
{
    return duzudevi::Paths::appending(duzudevi::Paths::parent(path),
                                      u'.' + duzudevi::Paths::lastComponent(path) + stagedSuffix);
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
void stage(StepJournal& journal, const InstallRecord& record, const NewInstall& install)
{
    journal.record(QStringLiteral("staging model"));
    throwOnFailure(RepositoryFileWrites::writeFile(record.repository, stagedName(modelName(record.name)), install.model));
    if (install.walking) {
        journal.record(QStringLiteral("staging walking"));
        throwOnFailure(
            RepositoryFileWrites::writeFile(record.repository, stagedName(walkingName(record.name)), *install.walking));
    }
    if (install.rig) {
        journal.record(QStringLiteral("staging rig"));
        writeStagedRig(referenceFile(record.name, record.repository), *install.rig);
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

void finishOne(StepJournal journal)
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

} // namespace

QString modelName(const QString& name)
{
    return modelsFolder + u'/' + name + QStringLiteral(".glb");
}

QString walkingName(const QString& name)
{
    return modelsFolder + u'/' + name + QStringLiteral(".walking.glb");
}

void put(const NewInstall& install)
{
    const InstallRecord record{install.repository, install.name,         install.description,
                               install.textureResolution, install.walking.has_value(), install.rig.has_value()};
    StepJournal journal = StepJournal::begin(journalKind, encoded(record), QStringLiteral("staging"));
    try {
        stage(journal, record, install);
    } catch (...) {
        undoStaging(record);
        journal.finish();
        throw;
    }
    // From here the launch completes the switch if this process ends first.
    switchInstall(journal, record);
    journal.finish();
}

void finishInterrupted()
{
    for (StepJournal& journal : StepJournal::unfinished(journalKind))
        finishOne(std::move(journal));
}

} // namespace vosk::GameModelLibrary::ModelInstallSwitch
