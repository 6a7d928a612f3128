#include "Core/GameModels/EarlierModelInstalls.h"

#include "Configuration/Vidiv.h"
#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/GameModels/ModelInstallSwitch.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace vosk::GameModelLibrary::EarlierModelInstalls {
namespace {

using duzudevi::Json;
using ModelInstallSwitch::modelName;
using ModelInstallSwitch::walkingName;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString earlierJournalKind = QStringLiteral("ModelInstalls");

// What an earlier install's journal holds.
struct EarlierInstall {
    QString repository;
    QString name;
    QString description;
    std::optional<QString> textureResolution;
    bool walking = false;
    bool rig = false;
};

// The hidden name its new file waited under beside the one it replaced.
QString stagedName(const QString& path)
{
    return duzudevi::Paths::appending(duzudevi::Paths::parent(path),
                                      u'.' + duzudevi::Paths::lastComponent(path) + QStringLiteral(".installing"));
}

void throwOnFailure(const std::optional<QString>& error)
{
    if (error)
        throw duzudevi::UserFacingError(*error + u'.', QStringLiteral("model_write"));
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

std::optional<EarlierInstall> decodedInstall(const Json& object)
{
    EarlierInstall install{textAt(object, "repository"), textAt(object, "name"), textAt(object, "description"),
                           std::nullopt, flagAt(object, "walking"), flagAt(object, "rig")};
    if (install.repository.isEmpty() || !isValidName(install.name))
        return std::nullopt;
    if (const QString resolution = textAt(object, "textureResolution"); !resolution.isEmpty())
        install.textureResolution = resolution;
    return install;
}

// Puts a game file's staged copy in place, or removes the old file when the install has none.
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

void recordInstalled(const EarlierInstall& install)
{
    const std::lock_guard guard(lock());
    Manifest manifest = readManifest(install.repository);
    std::erase_if(manifest.models, [&install](const Entry& entry) { return entry.name == install.name; });
    manifest.models.push_back({install.name, install.description, install.textureResolution});
    std::erase_if(manifest.jobs, [&install](const Job& job) { return job.name == install.name; });
    writeManifest(manifest.models, manifest.jobs, install.repository);
}

// Every step of the switch, each journaled again first, as those versions
// took it; taking a step again does nothing more.
void completeSwitch(StepJournal& journal, const EarlierInstall& install)
{
    journal.record(QStringLiteral("switching model"));
    throwOnFailure(switchGameFile(install.repository, modelName(install.name), true));
    journal.record(QStringLiteral("switching walking"));
    throwOnFailure(switchGameFile(install.repository, walkingName(install.name), install.walking));
    journal.record(QStringLiteral("switching rig"));
    throwOnFailure(switchRig(referenceFile(install.name, install.repository), install.rig));
    journal.record(QStringLiteral("switching manifest"));
    recordInstalled(install);
}

// Removes what the staging wrote; the old install stays as it was.
void undoStaging(const EarlierInstall& install)
{
    RepositoryFileWrites::removeFile(install.repository, stagedName(modelName(install.name)));
    RepositoryFileWrites::removeFile(install.repository, stagedName(walkingName(install.name)));
    QFile::remove(stagedName(referenceFile(install.name, install.repository)));
}

void logEarlierInstall(const QString& message, const QString& name, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
                                   {{QStringLiteral("action"), QStringLiteral("model_install_journal")},
                                    {QStringLiteral("model"), name},
                                    {QStringLiteral("error"), error}});
}

void finishEarlierInstall(StepJournal journal)
{
    const std::optional<EarlierInstall> install = decodedInstall(journal.current());
    if (!install) {
        logEarlierInstall(QStringLiteral("An unfinished 3D model install names no model"), QString(), QString());
        journal.finish();
        return;
    }
    // A game removed since has nothing left to finish.
    if (!QFileInfo(install->repository).isDir()) {
        journal.finish();
        return;
    }
    if (journal.step().startsWith(QStringLiteral("staging"))) {
        undoStaging(*install);
        journal.finish();
        return;
    }
    try {
        completeSwitch(journal, *install);
        journal.finish();
    } catch (const std::exception& error) {
        logEarlierInstall(QStringLiteral("An unfinished 3D model install could not be completed"), install->name,
                          duzudevi::UserFacingError::descriptionOf(error));
    }
}

} // namespace

void finish()
{
    for (StepJournal& journal : StepJournal::unfinished(earlierJournalKind))
        finishEarlierInstall(std::move(journal));
}

} // namespace vosk::GameModelLibrary::EarlierModelInstalls
