/*
 * Sets the page's navigation title if it is presented, and otherwise leaves its navigation item
 * untouched.
 */
#include "Screens/ProjectFiles/ProjectFilesNavigationTitleModifier.h"

#include "Views/Controls/NavigationItem.h"

namespace vosk::ProjectFilesNavigationTitleModifier {

void apply(QWidget* page, const QString& title, bool isPresented)
{
    if (isPresented)
        NavigationItem::of(page)->setTitle(title);
}

} // namespace vosk::ProjectFilesNavigationTitleModifier
