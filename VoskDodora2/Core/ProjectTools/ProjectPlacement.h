#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace duzudevi {
class ProjectModel;
}

// Where create_project and clone_repository put what they make: a new
// project for a chat in none; for a chat in a project, inside that project
// or a project of its own. The rules and texts both tools share. Main thread.
namespace vosk::ProjectTools {

enum class Placement {
    // The chat is in no project: it moves into what is made.
    none,
    inThisProject,
    separate,
};

// The chat's placement; a refusal is the text for the agent. The
// "placement" argument is read only for a chat in a project.
std::variant<Placement, QString> placement(const duzudevi::Json& input, const QString& chatID);

// Nothing is made or cloned inside a project whose folder is a git
// repository or lies in one: the person's own repositories are never
// restructured. The refusal, or none when making inside is allowed. Reads
// the project's layout from the disk first.
std::optional<QString> checkInsideProject(const QString& chatID);

// The folder a new project goes in.
struct PlaceFolder {
    QString path;

    bool operator==(const PlaceFolder&) const = default;
};

enum class FolderQuestion {
    // A named folder other than the remembered one is asked about and made.
    ask,
    // A named folder is only checked: the caller's own question names it,
    // and the caller makes it after the answer.
    silent,
};

// The named folder ("path"), else the remembered new-projects folder, else
// the folder the person chooses for new projects (remembered at once). A
// failure is the text for the agent. `name` is the new project's folder name.
QCoro::Task<std::variant<PlaceFolder, QString>> newProjectFolder(std::optional<QString> path, QString name,
                                                                 bool separate, QString chatID,
                                                                 FolderQuestion question,
                                                                 duzudevi::CancellationToken cancellation);

// A repository made inside the chat's project.
struct Inside {
    // The repository's folder name.
    QString name;
    QString projectName;
    QString folder;
    // Where the project's former single repository now lives, when the
    // project became a folder during the call.
    std::optional<QString> moved;

    bool operator==(const Inside&) const = default;
};

// Where the new repository is, for the agent, from its next round.
QString insideText(const Inside& inside);
// Appended to a failure after the project became a folder: where its own
// repository now is. Empty when nothing moved.
QString restructureNote(const std::optional<QString>& moved, const QString& projectName);

// The chat's project, made ready to take a repository beside its own.
struct RoomInProject {
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::optional<QString> moved;
};

// The chat's project; one that is a single repository first becomes a
// folder holding it. A failure is the text for the agent.
QCoro::Task<std::variant<RoomInProject, QString>> makeRoomInProject(QString chatID,
                                                                    duzudevi::CancellationToken cancellation);

// The Inside value of a repository folder made in the room.
Inside insideOf(const RoomInProject& room, const QString& folder);

} // namespace vosk::ProjectTools
