#pragma once

#include "Core/Projects/NewProjectKind.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

// The person's creation of a new project of one kind in a chosen folder,
// through the project intake's steps in the order the kind needs. A
// creation that fails reports "project_create_failed" once and leaves no
// folder of its own behind, so that trying again with the same name works.
namespace vosk::NewProjectCreation {

// Makes the project folder named by the trimmed name inside the location,
// then its repository and template files as the kind asks, and lists it.
// Throws the failing step's error. A list closed during the git work
// registers nothing and throws CancelledError.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> create(
    NewProjectKind kind, QString name, QString location, QPointer<duzudevi::ProjectsManager> projects);

} // namespace vosk::NewProjectCreation
