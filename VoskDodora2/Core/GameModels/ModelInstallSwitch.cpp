/*
 * Turns one new install into a single two-part file change and hands both parts to FileSetChange
 * in one call. put() takes the library lock before the old manifest is read and keeps it until the
 * change returns, so the manifest written is built from the one it replaces. placeRefusal() looks
 * at the same target names ahead of time and writes nothing. relativeToRepository() shortens the
 * paths in its refusals.
 */
#include "Core/GameModels/ModelInstallSwitch.h"

#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameModels/GameModelLibrary.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::GameModelLibrary::ModelInstallSwitch {
namespace {

const QString manifestFileName = QStringLiteral("models.json");
const QString rigsFolder = QStringLiteral("rigs");

// The model state folder's path of a file inside it.
QString insideStateFolder(const QString& file, const QString& stateFolder)
{
    // The extra 1 skips the slash: "/s/rigs/a.glb" in "/s" becomes "rigs/a.glb". The file must lie
    // beneath stateFolder, spelled the same way and without a trailing slash.
    return file.mid(stateFolder.size() + 1);
}

// The change's failures are plain sentences; the install's end with a full stop.
QString sentence(const QString& failure)
{
    return failure.endsWith(u'.') ? failure : failure + u'.';
}

// The manifest as it reads once the model is installed. The caller holds lock().
QByteArray manifestWithInstall(const NewInstall& install)
{
    Manifest manifest = readManifest(install.repository);
    // Erasing before appending keeps one entry per name; a model installed again moves to the end
    // of the list.
    std::erase_if(manifest.models, [&install](const Entry& entry) { return entry.name == install.name; });
    manifest.models.push_back({install.name, install.description, install.textureResolution});
    // The job leaves in the same write that adds the entry, so the two changes cannot come apart.
    std::erase_if(manifest.jobs, [&install](const Job& job) { return job.name == install.name; });
    return manifest.encoded();
}

FileSetChange::Part gamePart(const NewInstall& install)
{
    FileSetChange::Part part{install.repository, {{modelName(install.name), install.model}}, {}, {modelsFolder}};
    // The walking file is either put or removed, so one from an earlier install cannot stay beside
    // a new model it does not belong to.
    if (install.walking)
        part.puts.push_back({walkingName(install.name), *install.walking});
    else
        part.removals.append(walkingName(install.name));
    return part;
}

// The rig, then the manifest last. The caller holds lock().
FileSetChange::Part statePart(const NewInstall& install, const QString& stateFolder)
{
    const QString rig = insideStateFolder(referenceFile(install.name, install.repository), stateFolder);
    FileSetChange::Part part{stateFolder, {}, {}, {}};
    if (install.rig) {
        part.folders.append(rigsFolder);
        part.puts.push_back({rig, *install.rig});
    } else {
        part.removals.append(rig);
    }
    // Added after the rig in both branches, which keeps the manifest the last put of the last
    // part.
    part.puts.push_back({manifestFileName, manifestWithInstall(install)});
    return part;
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

QString relativeToRepository(const QString& failure, const QString& repository)
{
    // The name x only stands in to find the folder: "/real/game/assets/models/x.glb" without
    // "assets/models/x.glb" leaves "/real/game/".
    const QString model = modelName(QStringLiteral("x"));
    const QString place = duzudevi::RepositoryFileWrites::placeOf(repository, model).path;
    QString relative = failure;
    for (const QString& prefix : {place.endsWith(model) ? place.chopped(model.size()) : QString(),
             duzudevi::Paths::standardized(repository) + u'/'}) {
        // Skips an empty prefix and a bare "/", whose removal would take each slash out of the
        // message.
        if (prefix.size() > 1)
            relative.replace(prefix, QString());
    }
    return relative;
}

std::optional<QString> placeRefusal(const QString& repository, const QString& name)
{
    // "assets/models" yields "assets" and then "assets/models", so the outermost obstacle is the
    // one reported.
    const QStringList folders = modelsFolder.split(u'/');
    QStringList places;
    for (qsizetype depth = 1; depth <= folders.size(); ++depth)
        places.append(folders.mid(0, depth).join(u'/'));
    // Marks where folders end in places: with two folders, indexes 0 and 1 must be folders, 2 and
    // 3 files.
    const qsizetype folderCount = places.size();
    places << modelName(name) << walkingName(name);
    for (qsizetype index = 0; index < places.size(); ++index) {
        const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(repository, places[index]);
        if (place.refusal)
            return relativeToRepository(*place.refusal, repository);
        const QFileInfo found(place.path);
        // Asked before exists(), which follows links and answers false for one whose target is
        // gone.
        if (found.isSymLink())
            return places[index] + QStringLiteral(" is a symbolic link, which is not written through");
        const bool isFolder = index < folderCount;
        if (found.exists() && (isFolder ? !found.isDir() : !found.isFile()))
            return places[index] + (isFolder ? QStringLiteral(" is not a folder") : QStringLiteral(" is not a file"));
    }
    return std::nullopt;
}

void put(const NewInstall& install)
{
    const QString stateFolder = stateDirectory(install.repository);
    // The app's own folder, made as the manifest's writes make it.
    if (!QDir().mkpath(stateFolder))
        throw duzudevi::UserFacingError(QStringLiteral("The folder ") + stateFolder + QStringLiteral(" could not be made."),
                                        QStringLiteral("model_state_folder"));
    // Held until the manifest is switched, so that no job recorded meanwhile is lost.
    const std::lock_guard guard(lock());
    try {
        // statePart() reads the manifest here, so the guard above must already be held.
        FileSetChange::make({gamePart(install), statePart(install, stateFolder)});
    } catch (const duzudevi::UserFacingError& error) {
        throw duzudevi::UserFacingError(sentence(error.message()), QStringLiteral("model_write"));
    }
}

} // namespace vosk::GameModelLibrary::ModelInstallSwitch
