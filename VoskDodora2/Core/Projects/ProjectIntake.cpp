/*
 * Brings new, existing and picked folders into the project list. For a folder to be made, the name
 * is settled first, then the policy checks the resulting path, and only then is the disk touched.
 * Listing goes one of two ways: where projects may lie anywhere, the manager is given the folder;
 * otherwise it rediscovers its projects and the new one is looked up by name. The two functions
 * for picked items share copyPickedItems and listPickedCopies and differ in the thread that
 * copies.
 */
#include "Core/Projects/ProjectIntake.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Paths.h"
#include "Core/Projects/FolderNameRule.h"
#include "Core/Projects/FolderTreeCopy.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Core/Projects/ProjectFolderPolicy.h"
#include "Projects/ProjectsManager.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectStateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace vosk::ProjectIntake {

namespace {

using Kind = IntakeError::Kind;

QString requestedBy(bool requestedByAgent)
{
    return requestedByAgent ? QStringLiteral("agent") : QStringLiteral("user");
}

// Expects a name that is already trimmed. "My App" passes, while an empty name, ".app", "a/b" and
// "a:b" do not.
bool isValidName(const QString& trimmed)
{
    return !trimmed.isEmpty() && !trimmed.startsWith(u'.') && !trimmed.contains(u'/') && !trimmed.contains(u':');
}

// The name as a folder name: no "/" or ":", trimmed, without a ".git" ending.
QString folderFitName(const QString& name)
{
    QString fit = name;
    fit.replace(u'/', u'-').replace(u':', u'-');
    // Trimmed before the ending is tested, so "tool.git " becomes "tool". A bare ".git" becomes
    // empty, which availableName replaces with a fallback.
    fit = fit.trimmed();
    if (fit.endsWith(QStringLiteral(".git")))
        fit.chop(4);
    return fit;
}

QString numberedName(const QString& name, int number)
{
    return number == 1 ? name : QStringLiteral("%1 %2").arg(name).arg(number);
}

// lstat looks at the link itself, so a symbolic link to a folder gives false and copyPickedItem
// handles it like a file.
bool isFolderWithoutFollowing(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::shared_ptr<duzudevi::ProjectModel> listedProject(const QString& folder, duzudevi::ProjectsManager& projects)
{
    // Both sides are resolved before comparing, so two spellings of the same folder match.
    const QString canonical = duzudevi::Paths::resolved(folder);
    for (const auto& project : projects.projects()) {
        const std::optional<QString> url = project->url();
        if (url && duzudevi::Paths::resolved(*url) == canonical)
            return project;
    }
    return nullptr;
}

QString projectsDirectory(const std::optional<QString>& parent)
{
    if (parent)
        return *parent;
    if (const std::optional<QString> userProjects = duzudevi::Vidiv::userProjectsDirectory())
        return *userProjects;
    throw IntakeError(Kind::noProjectsDirectory);
}

// A file's name without its extension; the whole name when nothing is left.
QString nameWithoutExtension(const QString& fileName)
{
    // The test is for more than 0 so that a leading dot is no extension: ".env" stays whole,
    // "notes.txt" gives "notes" and "a.tar.gz" gives "a.tar".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

// Fails if the folder exists, so a picked file is not put into a folder that something else made
// after the name was chosen.
void makeFolder(const QString& folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, errno);
}

// Works upwards until it meets an existing folder, then makes the missing ones from the top down.
// A path that is its own parent ends the recursion.
void makeMissingFolders(const QString& folder)
{
    if (QFileInfo::exists(folder))
        return;
    const QString parent = duzudevi::Paths::parent(folder);
    if (parent != folder)
        makeMissingFolders(parent);
    // EEXIST is accepted because another process may make the folder between the check above and
    // this call.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, errno);
}

// Copies one picked item into a new project folder in the destination.
NewFolder copyPickedItem(const QString& item, const std::optional<QString>& parent, const QString& destination)
{
    const QString itemName = duzudevi::Paths::lastComponent(duzudevi::Paths::standardized(item));
    // A picked folder becomes the project folder itself, while anything else is put inside a new
    // one: "notes.txt" ends up as "notes/notes.txt".
    if (isFolderWithoutFollowing(item)) {
        // The source is checked as well as the target, so that the contents of a refused folder do
        // not reach a project by being copied.
        ProjectFolderPolicy::ensureAllowedAsProject(item);
        const QString name = availableName(itemName, true, parent);
        const QString folder = duzudevi::Paths::appending(destination, name);
        ProjectFolderPolicy::ensureAllowedAsProject(folder);
        FolderTreeCopy::copyItem(item, folder);
        return {name, folder};
    }
    const QString name = availableName(nameWithoutExtension(itemName), true, parent);
    const QString folder = duzudevi::Paths::appending(destination, name);
    ProjectFolderPolicy::ensureAllowedAsProject(folder);
    makeMissingFolders(destination);
    makeFolder(folder);
    FolderTreeCopy::copyItem(item, duzudevi::Paths::appending(folder, itemName));
    return {name, folder};
}

void sendCreated(const duzudevi::ProjectModel& project, const CreationProperties& properties)
{
    ProductAnalyticsManager::captureProject(AnalyticsEvent::projectCreated, project, properties);
}

CreationProperties pickedProperties()
{
    return creationProperties(QStringLiteral("files"), std::nullopt, false);
}

} // namespace

CreationProperties creationProperties(
    const QString& method, std::optional<ProjectTemplate> projectTemplate, bool requestedByAgent)
{
    CreationProperties properties{
        {QStringLiteral("method"), method}, {QStringLiteral("requested_by"), requestedBy(requestedByAgent)}};
    // Without a template the key is left out altogether.
    if (projectTemplate)
        properties.insert(QStringLiteral("template"),
            *projectTemplate == ProjectTemplate::iOSApp ? QStringLiteral("ios_app") : QStringLiteral("game"));
    return properties;
}

NewFolder createFolder(const QString& name, const QString& parent, bool checkStateFolders)
{
    const QString trimmed = name.trimmed();
    if (!isValidName(trimmed))
        throw IntakeError(Kind::invalidProjectName);
    if (const std::optional<Kind> fault = folderNameFault(trimmed))
        throw IntakeError(*fault);
    const QString folder = duzudevi::Paths::appending(duzudevi::Paths::standardized(parent), trimmed);
    // Catches names that differ only in case and names with stored state, neither of which mkdir
    // can be relied on to refuse.
    if (isNameTaken(trimmed, parent, checkStateFolders))
        throw IntakeError(Kind::projectNameTaken, trimmed);
    ProjectFolderPolicy::ensureAllowedAsProject(folder);
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
        // An entry that appeared after the check above gives the same error as one found by it.
        if (errno == EEXIST)
            throw IntakeError(Kind::projectNameTaken, trimmed);
        throw duzudevi::FileSystemError(QStringLiteral("create folder"), {folder}, errno);
    }
    return {trimmed, folder};
}

bool isNameTaken(const QString& name, const QString& parent, bool checkStateFolders)
{
    // Hidden and System entries are listed so that dot files and broken links also take their
    // names. A parent that does not exist gives an empty list.
    const QStringList entries
        = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return checkStateFolders && !duzudevi::Vidiv::projectsAnywhere() && duzudevi::ProjectStateStore(name).exists();
}

QString availableName(const QString& name, std::optional<bool> isProject, const std::optional<QString>& parent)
{
    // When the caller does not say, a missing parent means a project. The answer picks both the
    // fallback name and whether stored state counts as taken.
    const bool project = isProject.value_or(!parent.has_value());
    QString base = folderFitName(name);
    if (base.isEmpty() || base.startsWith(u'.'))
        base = project ? QStringLiteral("Project") : QStringLiteral("Repository");
    const std::optional<QString> folder = parent ? parent : duzudevi::Vidiv::userProjectsDirectory();
    if (!folder)
        return base;
    // Counts up from the plain name: with "Game" and "game 2" in the folder, "Game" and "Game 2"
    // are both taken and "Game 3" is returned.
    for (int number = 1;; ++number) {
        const QString candidate = numberedName(base, number);
        if (!isNameTaken(candidate, *folder, project))
            return candidate;
    }
}

std::shared_ptr<duzudevi::ProjectModel> registerProject(const QString& name, const QString& folder,
    duzudevi::ProjectsManager& projects, const CreationProperties& properties)
{
    std::shared_ptr<duzudevi::ProjectModel> project;
    if (projects.projectsAnywhere()) {
        project = projects.addProject(folder);
        if (!project)
            throw IntakeError(Kind::projectNotFoundAfterAdding, name);
        // Remembered only once the project is listed, so a failed creation leaves the earlier
        // choice in place.
        NewProjectsFolder::rememberNewProjectsFolder(duzudevi::Paths::parent(duzudevi::Paths::standardized(folder)));
    } else {
        projects.discoverProjects();
        project = projects.projectNamed(name);
        if (!project)
            throw IntakeError(Kind::projectNotFoundAfterAdding, name);
    }
    // Reached only when a project was found, so a creation that throws above sends no event here.
    sendCreated(*project, properties);
    return project;
}

std::shared_ptr<duzudevi::ProjectModel> addFolderInPlace(
    const QString& folder, duzudevi::ProjectsManager& projects, bool requestedByAgent)
{
    // isDir follows symbolic links, so a link to a folder is accepted here, unlike in
    // isFolderWithoutFollowing.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw IntakeError(Kind::nothingSelected);
    ProjectFolderPolicy::ensureAllowedAsProject(folder);
    // Must be asked before addProject, since afterwards the folder would be found in either case
    // and no creation would be sent.
    const bool alreadyListed = listedProject(folder, projects) != nullptr;
    const std::shared_ptr<duzudevi::ProjectModel> project = projects.addProject(folder);
    if (!project)
        throw IntakeError(
            Kind::projectNotFoundAfterAdding, duzudevi::Paths::lastComponent(duzudevi::Paths::standardized(folder)));
    if (!alreadyListed)
        sendCreated(*project,
            {{QStringLiteral("method"), QStringLiteral("folder")},
                {QStringLiteral("requested_by"), requestedBy(requestedByAgent)}, {QStringLiteral("in_place"), true}});
    return project;
}

QList<NewFolder> copyPickedItems(const QStringList& items, const std::optional<QString>& parent)
{
    // Settled before the loop, so a missing projects folder throws before anything is copied.
    const QString destination = projectsDirectory(parent);
    QList<NewFolder> added;
    // Items are copied one after another, and each name is chosen with the earlier copies on disk:
    // two picked folders called "App" become "App" and "App 2".
    for (const QString& item : items)
        added.append(copyPickedItem(item, parent, destination));
    return added;
}

// Unlike registerProject, a copy that the list does not take is passed over without an error, and
// the rest are still listed.
void listPickedCopies(
    const QList<NewFolder>& added, const std::optional<QString>& parent, duzudevi::ProjectsManager& projects)
{
    const CreationProperties properties = pickedProperties();
    if (projects.projectsAnywhere()) {
        for (const NewFolder& folder : added)
            if (const auto project = projects.addProject(folder.folder))
                sendCreated(*project, properties);
        if (parent)
            NewProjectsFolder::rememberNewProjectsFolder(*parent);
    } else {
        // One discovery serves the whole batch; each copy is then looked up by the name it was
        // given.
        projects.discoverProjects();
        for (const NewFolder& folder : added)
            if (const auto project = projects.projectNamed(folder.name))
                sendCreated(*project, properties);
    }
}

QList<NewFolder> addPickedFolders(
    const QStringList& items, const std::optional<QString>& parent, duzudevi::ProjectsManager& projects)
{
    // An empty pick is no failed creation.
    if (items.isEmpty())
        throw IntakeError(Kind::nothingSelected);
    QList<NewFolder> added;
    try {
        added = copyPickedItems(items, parent);
    } catch (const std::exception& error) {
        failureReason(error, pickedProperties());
        // Rethrows the same exception, so the caller still sees its own type after the failure has
        // been reported.
        throw;
    }
    listPickedCopies(added, parent, projects);
    return added;
}

QCoro::Task<QList<NewFolder>> addPickedFoldersInBackground(
    QStringList items, std::optional<QString> parent, QPointer<duzudevi::ProjectsManager> projects)
{
    if (items.isEmpty())
        throw IntakeError(Kind::nothingSelected);
    // Captures copies, so the worker thread does not read this coroutine's own parameters.
    std::function<QList<NewFolder>()> copying = [items, parent] { return copyPickedItems(items, parent); };
    QList<NewFolder> added;
    try {
        added = co_await duzudevi::runInBackground(std::move(copying));
    } catch (const std::exception& error) {
        failureReason(error, pickedProperties());
        throw;
    }
    // Tested after the wait, because the manager can be destroyed while the copying runs. It
    // stands outside the try block, so a closed list is not reported as a failed creation.
    if (!projects)
        throw duzudevi::CancelledError();
    listPickedCopies(added, parent, *projects);
    co_return added;
}

} // namespace vosk::ProjectIntake
