#pragma once

#include "Projects/ProjectsManager.h"

#include <QString>

namespace vosk {

class ProjectFileDirectoryView;

// The top folder screen of a project's files browser: the project's folder
// untitled (its host has the title), as cards or rows, with the projects it
// uses after its entries and a search over the whole project.
namespace ProjectFilesBrowserContent {

ProjectFileDirectoryView* make(const QString& projectID, const QString& rootURL, bool showsRootAsCards,
                               duzudevi::ProjectsManager::ProjectList usedProjects);

} // namespace ProjectFilesBrowserContent

} // namespace vosk
