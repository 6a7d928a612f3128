#include "Screens/Projects/PickedItemsAddition.h"

#include "Core/Projects/ProjectIntake.h"
#include "Screens/Projects/AddProjectAlert.h"

#include "Foundation/UserFacingError.h"

namespace vosk {

bool addPickedItems(QWidget* alertParent, const QStringList& items, const std::optional<QString>& place,
    duzudevi::ProjectsManager& projects)
{
    try {
        ProjectIntake::addPickedFolders(items, place, projects);
        return true;
    } catch (const std::exception& error) {
        showAddProjectAlert(alertParent, duzudevi::UserFacingError::descriptionOf(error));
        return false;
    }
}

} // namespace vosk
