#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk::ProjectIntake {

// Clones a repository as a new project in the parent (else the user-projects
// folder), named after the repository unless a name is given and numbered
// until free, and lists it. Throws IntakeError (sshURL, invalidRepositoryURL,
// noProjectsDirectory, folderNotAllowed, or a name no folder can have) or the
// clone's failure, which has
// already been reported. A list closed during the clone registers nothing and
// throws CancelledError.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> cloneRepository(QString address, std::optional<QString> name,
    std::optional<QString> parent, bool requestedByAgent, QPointer<duzudevi::ProjectsManager> projects);

// What a person's clone came to: the listed project, or the sentence of its
// failure for the screen to show.
struct PersonsClone {
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::optional<QString> failure;
};
// cloneRepository for the person, named after the repository, with every
// failure turned into its sentence.
QCoro::Task<PersonsClone> cloneForPerson(
    QString address, std::optional<QString> parent, QPointer<duzudevi::ProjectsManager> projects);

// Clones a repository into a folder of the project, for the agent; the
// project owns it, so nothing is listed. Gives the new folder. Throws as
// cloneRepository does.
QCoro::Task<QString> cloneIntoProject(
    QString address, std::optional<QString> name, std::shared_ptr<duzudevi::ProjectModel> project);

} // namespace vosk::ProjectIntake
