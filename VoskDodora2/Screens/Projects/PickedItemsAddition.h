#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

// Copies the picked folders and files into new projects in the place (the
// user-projects folder when none) through the project intake, the copying
// on a worker so that the window keeps responding; a failure shows "Could
// Not Add Project" with its sentence. Whether it succeeded.
QCoro::Task<bool> addPickedItems(QPointer<QWidget> alertParent, QStringList items, std::optional<QString> place,
    QPointer<duzudevi::ProjectsManager> projects);

} // namespace vosk
