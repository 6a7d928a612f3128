#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/ProjectTools/ProjectHandOff.h"
#include "Core/ProjectTools/ProjectPlacement.h"
#include "Core/Templates/ProjectTemplate.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk::ProjectTools {

// The tool create_project: a new project, or a new repository inside the
// chat's project.
// Main thread; never throws.
QCoro::Task<PackToolOutcome> createProject(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation);
// The same, with the hand-off's wait for a project of its own given.
QCoro::Task<PackToolOutcome> createProject(duzudevi::Json input, QString chatID,
                                           duzudevi::CancellationToken cancellation, HandOffWait handOffWait);

// Makes the project folder in the parent, a repository in it unless `git`
// is false, the template's files, and lists it; a failure is reported once
// through the intake and thrown. Gives nothing when the projects went away
// meanwhile.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> makeProject(QString name,
                                                                std::optional<ProjectTemplate> projectTemplate,
                                                                bool git, QString parent,
                                                                QPointer<duzudevi::ProjectsManager> projects);
// A new repository inside the chat's project; a failure is the text for the agent.
QCoro::Task<std::variant<Inside, QString>> createInThisProject(QString name,
                                                              std::optional<ProjectTemplate> projectTemplate,
                                                              QString chatID,
                                                              duzudevi::CancellationToken cancellation);

// What was made, as the agent reads it ("an empty git repository").
QString kindPhrase(std::optional<ProjectTemplate> projectTemplate, bool git);
// Appended after the description: the game tools to come, or the iOS App
// template's files.
QString templateNote(std::optional<ProjectTemplate> projectTemplate, const QString& folder);
// The new project's roadmap block when a roadmap applies to it, else empty.
QString roadmapNote(const QString& chatID, const QString& folder);

} // namespace vosk::ProjectTools
