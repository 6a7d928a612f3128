/*
 * Turns a repository address into a cloned folder, either listed as a new project or placed inside
 * an existing one. cloneRepository and cloneIntoProject both read the address, settle a free
 * folder name and only then await performClone, so a refused address or name costs no cloning.
 * cloneForPerson wraps cloneRepository and gives a failure back as text instead of throwing.
 */
#include "Core/Projects/ProjectClones.h"

#include "Core/Projects/FolderNameRule.h"
#include "Core/Projects/IntakeError.h"
#include "Core/Projects/ProjectFolderPolicy.h"
#include "Core/Projects/ProjectIntake.h"
#include "Core/Projects/RepositoryClone.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

namespace vosk::ProjectIntake {
namespace {

// The address read for cloning; SSH and unreadable addresses are refused.
RemoteRepository readAddress(const QString& address)
{
    // Tested before parsing, so that an SSH address gets its own error kind and not the general
    // one for an invalid address.
    if (isSSHAddress(trimmedAddress(address)))
        throw IntakeError(IntakeError::Kind::sshURL);
    const std::optional<RemoteRepository> remote = parseRemoteRepository(address);
    if (!remote)
        throw IntakeError(IntakeError::Kind::invalidRepositoryURL);
    return *remote;
}

// The free name in the parent for the clone's folder; one that cannot name a folder is refused.
QString cloneFolderName(const QString& wanted, bool isProject, const QString& parent)
{
    // The name is numbered first and checked afterwards, so the check sees the final name: if
    // "app" is taken, it is "app 2" that has to pass.
    const QString name = availableName(wanted, isProject, parent);
    if (const std::optional<IntakeError::Kind> fault = folderNameFault(name))
        throw IntakeError(*fault);
    return name;
}

} // namespace

// The parameters are taken by value because they must outlive the suspension during the clone; the
// QPointer turns null if the manager is destroyed meanwhile.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> cloneRepository(QString address, std::optional<QString> name,
    std::optional<QString> parent, bool requestedByAgent, QPointer<duzudevi::ProjectsManager> projects)
{
    const RemoteRepository remote = readAddress(address);
    const std::optional<QString> destinationParent = parent ? parent : duzudevi::Vidiv::userProjectsDirectory();
    if (!destinationParent)
        throw IntakeError(IntakeError::Kind::noProjectsDirectory);
    // Passing true makes names with stored project state count as taken too, and makes "Project"
    // the fallback name.
    const QString folderName = cloneFolderName(name.value_or(remote.name), true, *destinationParent);
    const QString destination
        = duzudevi::Paths::appending(duzudevi::Paths::standardized(*destinationParent), folderName);
    ProjectFolderPolicy::ensureAllowedAsProject(destination);

    CreationProperties properties = creationProperties(QStringLiteral("clone"), std::nullopt, requestedByAgent);
    // Only the host goes into the properties, not the rest of the address.
    properties.insert(QStringLiteral("host"), remote.url.host(QUrl::FullyEncoded).toLower());
    std::shared_ptr<duzudevi::ProjectModel> project;
    // Listed while the clone's record stands, so that a launch after a kill lists what this did not.
    std::function<void()> list = [&project, &projects, &folderName, &destination, &properties] {
        // Checked when the callback runs, not when it is made, because the list may have been
        // closed while the clone was running.
        if (!projects)
            throw duzudevi::CancelledError();
        project = registerProject(folderName, destination, *projects, properties);
    };
    // The callback holds references to locals of this coroutine; they stay valid because its frame
    // lives until the awaited clone has ended.
    QCoro::Task<void> cloning = performClone(remote, destination, false, requestedByAgent, {}, list);
    co_await std::move(cloning);
    co_return project;
}

QCoro::Task<QString> cloneIntoProject(
    QString address, std::optional<QString> name, std::shared_ptr<duzudevi::ProjectModel> project)
{
    const RemoteRepository remote = readAddress(address);
    const std::optional<QString> projectFolder = project->url();
    if (!projectFolder)
        throw IntakeError(IntakeError::Kind::noProjectsDirectory);
    // Passing false leaves stored project state out of the name check and makes "Repository" the
    // fallback name, as this folder is no project.
    const QString folderName = cloneFolderName(name.value_or(remote.name), false, *projectFolder);
    const QString destination = duzudevi::Paths::appending(duzudevi::Paths::standardized(*projectFolder), folderName);

    co_await performClone(remote, destination, true, true);

    // Comes after the clone, so that the layout is read with the new folder in place.
    project->refreshLayout();
    co_return destination;
}

QCoro::Task<PersonsClone> cloneForPerson(
    QString address, std::optional<QString> parent, QPointer<duzudevi::ProjectsManager> projects)
{
    PersonsClone clone;
    try {
        clone.project = co_await cloneRepository(address, std::nullopt, parent, false, projects);
    } catch (const std::exception& error) {
        clone.failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    co_return clone;
}

} // namespace vosk::ProjectIntake
