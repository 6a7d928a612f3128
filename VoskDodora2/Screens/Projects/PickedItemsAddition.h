#pragma once

#include <QStringList>

#include <optional>

class QWidget;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

// Copies the picked folders and files into new projects in the place (the
// user-projects folder when none) through the project intake; a failure
// shows "Could Not Add Project" with its sentence. Whether it succeeded.
bool addPickedItems(QWidget* alertParent, const QStringList& items, const std::optional<QString>& place,
    duzudevi::ProjectsManager& projects);

} // namespace vosk
