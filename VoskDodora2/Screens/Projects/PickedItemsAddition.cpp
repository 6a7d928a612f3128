/*
 * Awaits the intake's background copying and turns an exception into an alert and a false result.
 */
#include "Screens/Projects/PickedItemsAddition.h"

#include "Core/Projects/ProjectIntake.h"
#include "Screens/Projects/AddProjectAlert.h"

#include "Foundation/UserFacingError.h"
#include "Projects/ProjectsManager.h"

namespace vosk {

QCoro::Task<bool> addPickedItems(QPointer<QWidget> alertParent, QStringList items, std::optional<QString> place,
    QPointer<duzudevi::ProjectsManager> projects)
{
    std::optional<QString> failure;
    try {
        // The widget may go away during this wait; alertParent is a guarded pointer and is then
        // null when it reaches the alert.
        co_await ProjectIntake::addPickedFoldersInBackground(std::move(items), std::move(place), projects);
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!failure)
        co_return true;
    showAddProjectAlert(alertParent, *failure);
    co_return false;
}

} // namespace vosk
