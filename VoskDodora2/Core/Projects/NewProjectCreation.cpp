#include "Core/Projects/NewProjectCreation.h"

#include "Core/Projects/ProjectIntake.h"

#include "Foundation/BackgroundWork.h"
#include "Foundation/CancellationToken.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QDir>

#include <optional>

namespace vosk::NewProjectCreation {

namespace {

using ProjectIntake::CreationProperties;
using ProjectIntake::NewFolder;

CreationProperties propertiesFor(const NewProjectKind& kind)
{
    switch (kind.kind) {
    case NewProjectKind::Kind::folder:
        return ProjectIntake::creationProperties(QStringLiteral("empty_folder"), std::nullopt, false);
    case NewProjectKind::Kind::repository:
        return ProjectIntake::creationProperties(QStringLiteral("empty_repository"), std::nullopt, false);
    case NewProjectKind::Kind::projectTemplate:
        break;
    }
    return ProjectIntake::creationProperties(QStringLiteral("template"), kind.projectTemplate, false);
}

// Lists the folder; a template's repository is tagged with its type too,
// after the listing while projects may lie anywhere and before it otherwise.
std::shared_ptr<duzudevi::ProjectModel> registerMade(const NewProjectKind& kind, const NewFolder& made,
    duzudevi::ProjectsManager& projects, const CreationProperties& properties)
{
    if (kind.kind != NewProjectKind::Kind::projectTemplate)
        return ProjectIntake::registerProject(made.name, made.folder, projects, properties);
    const QString rootRepository = QStringLiteral(".");
    if (!projects.projectsAnywhere())
        ProjectIntake::saveTemplateRepoType(rootRepository, made.folder, kind.projectTemplate);
    auto project = ProjectIntake::registerProject(made.name, made.folder, projects, properties);
    if (projects.projectsAnywhere())
        ProjectIntake::saveTemplateRepoType(rootRepository, made.folder, kind.projectTemplate);
    return project;
}

// The steps after the folder exists; the git work runs on the git layer's
// own queue, so the window stays responsive meanwhile.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> fillAndRegister(NewProjectKind kind, NewFolder made,
    QPointer<duzudevi::ProjectsManager> projects, CreationProperties properties)
{
    if (kind.kind != NewProjectKind::Kind::folder)
        co_await ProjectIntake::initializeRepository(made.folder);
    if (kind.kind == NewProjectKind::Kind::projectTemplate)
        co_await ProjectIntake::writeTemplate(kind.projectTemplate, made.name, made.folder);
    if (!projects)
        throw duzudevi::CancelledError();
    co_return registerMade(kind, made, *projects, properties);
}

// Only the folder this creation made: a failure before the folder was made
// (a taken name, say) must never remove what was there.
void removeMadeFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
}

} // namespace

QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> create(
    NewProjectKind kind, QString name, QString location, QPointer<duzudevi::ProjectsManager> projects)
{
    const CreationProperties properties = propertiesFor(kind);
    std::optional<NewFolder> made;
    try {
        // Off the GUI thread: the parent may be a slow or sleeping disk.
        std::function<NewFolder()> making = [name, location] { return ProjectIntake::createFolder(name, location, true); };
        made = co_await duzudevi::runInBackground(std::move(making));
        co_return co_await fillAndRegister(kind, *made, projects, properties);
    } catch (const std::exception& error) {
        if (made)
            removeMadeFolder(made->folder);
        ProjectIntake::failureReason(error, properties);
        throw;
    }
}

} // namespace vosk::NewProjectCreation
