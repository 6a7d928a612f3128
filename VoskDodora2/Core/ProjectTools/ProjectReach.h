#pragma once

#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// How a chat comes to reach another project: use_project, and the join and
// path rules that create_project and clone_repository share with it.
// Main thread.
namespace vosk::ProjectTools {

// A project the chat now reaches, and the sentence that tells the agent how.
struct Joined {
    QString name;
    QString folder;
    QString whereItIs;

    bool operator==(const Joined&) const = default;
};

// A chat in a project gets the project among its project's used projects; a
// chat in no project moves into it. A failure is the text for the agent.
std::variant<Joined, QString> join(const std::shared_ptr<duzudevi::ProjectModel>& project, const QString& chatID,
                                   duzudevi::ProjectsManager& projects);
// A path argument as a standardized folder path: "~" is the home folder, a
// relative path starts at the chat's project folder, else at home.
QString expandPath(const QString& path, const QString& chatID);
// The refusal of a folder the app never makes a project ("/", the home
// folder, the app's data and what holds it), in the projects policy's own
// words; none for any other folder. For every folder a tool takes from a path.
std::optional<QString> folderRefusal(const QString& folder);
// By whole path (links resolved, compared exactly: folders that differ only
// in letter case are different folders), else by name exactly, else by name
// ignoring case; the first in the list wins.
std::shared_ptr<duzudevi::ProjectModel> findProject(const QString& nameOrPath, duzudevi::ProjectsManager& projects,
                                                    const QString& chatID);
// The use_project tool.
QCoro::Task<PackToolOutcome> useProject(duzudevi::Json input, QString chatID,
                                        duzudevi::CancellationToken cancellation);

} // namespace vosk::ProjectTools
