#pragma once

#include "Projects/ProjectsManager.h"

#include <QString>

#include <optional>

// The other projects' folders a project's chats may also use, as the
// project's settings add and remove them: each change is saved in the
// project's "project.json" and reported as "used_folder_added" or
// "used_folder_removed" with the new count. Main thread.
namespace vosk::WorkspaceFolders {

inline const QString ownFolderSentence = QStringLiteral("That is this project's own folder.");
inline const QString notSavedSentence =
    QStringLiteral("The folder could not be added: the project's details could not be saved.");

// The listed projects the project could use, in the list's order: neither
// the project itself nor any it uses already.
duzudevi::ProjectsManager::ProjectList otherProjects(const duzudevi::ProjectsManager& projects,
                                                     const duzudevi::ProjectModel& project);

// Adds the used project, or finds it used already; none when "project.json"
// holds the result, else the sentence to show (nothing is then reported).
std::optional<QString> add(const duzudevi::ProjectModel& used, duzudevi::ProjectModel& project,
                           duzudevi::ProjectsManager& projects);

// A chosen folder becomes a project where it lies, or is found listed, and
// is added as above. None on success, else the sentence to show: the
// intake's refusal, the project's own folder, or the failed save.
std::optional<QString> addFolder(const QString& folder, duzudevi::ProjectModel& project,
                                 duzudevi::ProjectsManager& projects);

// Takes the used project's id out of the project's list; its folder and
// files are not touched. False when "project.json" could not be written.
bool remove(const QString& usedID, duzudevi::ProjectModel& project, duzudevi::ProjectsManager& projects);

} // namespace vosk::WorkspaceFolders
