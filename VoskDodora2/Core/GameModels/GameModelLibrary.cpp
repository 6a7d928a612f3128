/*
 * Works out where a repository's model state lives, and reads and rewrites the one manifest kept
 * there. Every manifest path goes through stateDirectory, which standardizes the folder and then
 * follows one of two schemes, depending on whether projects may lie anywhere. recordJob and
 * clearJob take lock(), read the whole manifest, change its job list and write everything back.
 * readManifest and writeManifest take no lock themselves, so code that pairs them must hold lock()
 * across both.
 */
#include "Core/GameModels/GameModelLibrary.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"
#include "Foundation/UserFacingError.h"

#include <QDir>

#include <algorithm>

namespace vosk::GameModelLibrary {

namespace {

const QString modelsFolderName = QStringLiteral("models");
const QString rootKey = QStringLiteral("root");
const QString manifestFileName = QStringLiteral("models.json");
constexpr qsizetype longestName = 40;

QString modelsFolder(const QString& stateFolder, const QString& key)
{
    return duzudevi::Paths::appending(duzudevi::Paths::appending(stateFolder, modelsFolderName), key);
}

bool isRegisteredProject(const QString& folder)
{
    return duzudevi::ProjectLocations::shared()->id(folder).has_value();
}

// With projects anywhere, a registered folder or the registered parent of the
// repository names the project.
QString registeredProjectPlace(const QString& repository)
{
    // A registered repository wins over a registered parent and gets the "root" key in its own
    // state. With only /a/game registered, /a/game/web becomes "models/web" in the state of
    // /a/game. With neither registered, the repository counts as its own project.
    const QString parent = duzudevi::Paths::parent(repository);
    if (!isRegisteredProject(repository) && isRegisteredProject(parent))
        return modelsFolder(
            duzudevi::ProjectStateStore::stateDirectory(parent), duzudevi::Paths::lastComponent(repository));
    return modelsFolder(duzudevi::ProjectStateStore::stateDirectory(repository), rootKey);
}

// Otherwise the first folder below the projects folder names the project and
// the second, when there is one, the repository.
QString namedProjectPlace(const QString& repository)
{
    QString projectName = duzudevi::Paths::lastComponent(repository);
    QString key = rootKey;
    if (const std::optional<QString> projects = duzudevi::Vidiv::userProjectsDirectory()) {
        // The slash keeps /games-old from matching a projects folder /games. Below /games,
        // /games/shop gives project shop with key "root", and /games/shop/web/src gives shop with
        // key web, deeper folders being ignored. A repository outside keeps its own last component
        // and "root".
        const QString prefix = duzudevi::Paths::standardized(*projects) + QLatin1Char('/');
        if (repository.startsWith(prefix)) {
            const QStringList pieces = repository.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                projectName = pieces.first();
            if (pieces.size() >= 2)
                key = pieces.at(1);
        }
    }
    return modelsFolder(duzudevi::ProjectStateStore::metaDirectory(projectName), key);
}

QString manifestPath(const QString& repository)
{
    return duzudevi::Paths::appending(stateDirectory(repository), manifestFileName);
}

template<class Item>
void dropNamed(std::vector<Item>& items, const QString& name)
{
    items.erase(std::remove_if(items.begin(), items.end(), [&name](const Item& item) { return item.name == name; }),
                items.end());
}

} // namespace

QString stateDirectory(const QString& repositoryFolder)
{
    const QString repository = duzudevi::Paths::standardized(repositoryFolder);
    return duzudevi::Vidiv::projectsAnywhere() ? registeredProjectPlace(repository) : namedProjectPlace(repository);
}

Manifest readManifest(const QString& repositoryFolder)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(manifestPath(repositoryFolder));
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return {};
    return Manifest::decode(read.bytes).value_or(Manifest());
}

void writeManifest(const std::vector<Entry>& models, const std::vector<Job>& jobs, const QString& repositoryFolder)
{
    const QString folder = stateDirectory(repositoryFolder);
    // mkpath also succeeds when the folder is already there, so repeated writes pass.
    if (!QDir().mkpath(folder))
        throw duzudevi::UserFacingError(QStringLiteral("The folder ") + folder + QStringLiteral(" could not be made."),
                                        QStringLiteral("model_state_folder"));
    const Manifest manifest{models, jobs};
    if (const std::optional<QString> error = duzudevi::StateFile::writeAtomically(manifestPath(repositoryFolder), manifest.encoded()))
        throw duzudevi::UserFacingError(*error, QStringLiteral("model_manifest_write"));
}

void recordJob(const Job& job, const QString& repositoryFolder)
{
    // Held from the read to the write: otherwise two jobs recorded at once could each write back a
    // list that lacks the other.
    const std::lock_guard guard(lock());
    Manifest manifest = readManifest(repositoryFolder);
    // Dropping before adding keeps one job per name, so a later stage replaces the earlier record.
    dropNamed(manifest.jobs, job.name);
    manifest.jobs.push_back(job);
    writeManifest(manifest.models, manifest.jobs, repositoryFolder);
}

void clearJob(const QString& name, const QString& repositoryFolder)
{
    const std::lock_guard guard(lock());
    Manifest manifest = readManifest(repositoryFolder);
    dropNamed(manifest.jobs, name);
    writeManifest(manifest.models, manifest.jobs, repositoryFolder);
}

bool isValidName(const QString& name)
{
    // The empty test comes first because front() needs a character. "fox-2" passes; "2fox", "fox-"
    // and "fox--2" fail. As neither a slash nor a dot is allowed, a name cannot add a folder or an
    // extension to a path built from it.
    if (name.isEmpty() || name.size() > longestName || name.front() < u'a' || name.front() > u'z')
        return false;
    if (name.endsWith(u'-') || name.contains(QStringLiteral("--")))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

std::mutex& lock()
{
    // Created on the first call, which C++ does exactly once even when several threads arrive
    // together.
    static std::mutex manifests;
    return manifests;
}

} // namespace vosk::GameModelLibrary
