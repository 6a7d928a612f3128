#pragma once

#include "Core/Projects/IntakeError.h"
#include "Core/Templates/ProjectTemplate.h"
#include "Core/Templates/TemplateFile.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// How a project comes into the app: a new empty folder, a new empty
// repository, a new project from a built-in template, a folder taken over
// where it lies, and picked items copied into the projects folder. Stateless
// steps that callers compose in fixed orders on the GUI thread; a creation
// ends with the project listed and "project_created" sent, a failure is
// reported once as "project_create_failed" through failureReason.
namespace vosk::ProjectIntake {

// The analytics properties that travel through one creation.
using CreationProperties = QVariantMap;

struct NewFolder {
    QString name;
    QString folder;

    bool operator==(const NewFolder&) const = default;
};

// The template's files for a project name; none or empty when there is no template.
using TemplateSource = std::function<std::optional<QList<TemplateFile>>(const QString& projectName)>;

// "method", "requested_by" and, for a template, "template".
CreationProperties creationProperties(
    const QString& method, std::optional<ProjectTemplate> projectTemplate, bool requestedByAgent);

// Makes the folder for a trimmed, valid name that no entry of the parent
// takes (ignoring case), without making missing parents. Throws IntakeError
// (invalidProjectName, folderNameHasControlCharacter, folderNameTooLong,
// projectNameTaken, folderNotAllowed) or FileSystemError.
NewFolder createFolder(const QString& name, const QString& parent, bool checkStateFolders);
bool isNameTaken(const QString& name, const QString& parent, bool checkStateFolders);
// The name made fit for a folder and numbered (" 2", " 3", ...) until free in
// the parent, else in the user-projects folder; unchecked when neither exists.
QString availableName(const QString& name, std::optional<bool> isProject, const std::optional<QString>& parent);

// Makes the folder an empty repository; on failure removes the folder and
// throws gitInitFailed.
QCoro::Task<void> initializeRepository(QString folder);
// Writes the template's files and commits them as "Initial commit\n"; on
// failure removes the folder and throws templateFailed or initialCommitFailed.
// The game template writes nothing. The source defaults to the iOS app pack.
QCoro::Task<void> writeTemplate(ProjectTemplate projectTemplate, QString name, QString folder);
QCoro::Task<void> writeTemplate(ProjectTemplate projectTemplate, QString name, QString folder, TemplateSource source);

// Lists the new folder as a project and sends "project_created"; throws
// projectNotFoundAfterAdding when the list does not take it.
std::shared_ptr<duzudevi::ProjectModel> registerProject(const QString& name, const QString& folder,
    duzudevi::ProjectsManager& projects, const CreationProperties& properties);
// Tags the template's repository ("." for the project folder itself) with
// its type; a failure is only logged.
void saveTemplateRepoType(const QString& key, const QString& projectFolder, ProjectTemplate projectTemplate);

// Lists an existing folder as a project where it lies.
std::shared_ptr<duzudevi::ProjectModel> addFolderInPlace(
    const QString& folder, duzudevi::ProjectsManager& projects, bool requestedByAgent);
// Copies the picked folders and files into new project folders and lists them.
QList<NewFolder> addPickedFolders(
    const QStringList& items, const std::optional<QString>& parent, duzudevi::ProjectsManager& projects);
// The same with the copying on a worker thread, so that a large folder does
// not hold up the window; the listing and the analytics stay on this
// thread. A list closed during the copy lists nothing and throws CancelledError.
QCoro::Task<QList<NewFolder>> addPickedFoldersInBackground(
    QStringList items, std::optional<QString> parent, QPointer<duzudevi::ProjectsManager> projects);
// The copying half, safe on any thread: it lists and reports nothing.
QList<NewFolder> copyPickedItems(const QStringList& items, const std::optional<QString>& parent);
// The listing half: lists the copies, sends "project_created" for each and
// remembers the parent as the new-projects folder.
void listPickedCopies(
    const QList<NewFolder>& added, const std::optional<QString>& parent, duzudevi::ProjectsManager& projects);

// Sends "project_create_failed" with the properties, "reason" and "error".
void failureReason(const std::exception& error, CreationProperties properties);
// The file importer itself failed.
void reportPickerFailure(const std::exception& error);
// The "reason" of a failed creation.
QString reasonOf(const std::exception& error);

} // namespace vosk::ProjectIntake
