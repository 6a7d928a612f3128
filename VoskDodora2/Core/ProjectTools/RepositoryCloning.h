#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/ProjectTools/ProjectHandOff.h"
#include "Core/ProjectTools/ProjectPlacement.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk::ProjectTools {

// What a clone works with: the intake's clones and the hand-off's wait. The
// application's own are the intake's; tests put in their own around them.
struct CloneServices {
    using NewProjectClone = std::function<QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>>(
        QString address, std::optional<QString> name, std::optional<QString> parent, bool requestedByAgent,
        QPointer<duzudevi::ProjectsManager> projects)>;
    using ProjectClone = std::function<QCoro::Task<QString>(QString address, std::optional<QString> name,
                                                            std::shared_ptr<duzudevi::ProjectModel> project)>;

    NewProjectClone cloneNewProject;
    ProjectClone cloneIntoProject;
    HandOffWait handOffWait;

    // The intake's clones and the boot clock's wait.
    CloneServices();
};

// The tool clone_repository: a copy of a repository as a new project, a
// project of its own, or a repository inside the chat's project.
// Main thread; never throws.
QCoro::Task<PackToolOutcome> cloneRepository(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation);
QCoro::Task<PackToolOutcome> cloneRepository(duzudevi::Json input, QString chatID,
                                             duzudevi::CancellationToken cancellation, CloneServices services);

// Clones into a new folder of the chat's project, which first becomes a
// folder holding its own repository when it is one; a failure is the text
// for the agent.
QCoro::Task<std::variant<Inside, QString>> cloneIntoThisProject(QString address, std::optional<QString> name,
                                                               QString chatID,
                                                               duzudevi::CancellationToken cancellation,
                                                               CloneServices services);

// How the clone question and the tool's texts show the address: the display
// name for https, with the scheme and port in front for any other scheme, so
// the person sees a clone that is not encrypted.
QString cloneDisplay(const QUrl& url);

} // namespace vosk::ProjectTools
