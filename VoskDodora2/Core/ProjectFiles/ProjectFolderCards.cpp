/*
 * Decides from the layout alone; a repository gets no cards even when its layout lists
 * repositories.
 */
#include "Core/ProjectFiles/ProjectFolderCards.h"

#include "Storage/ProjectLayout.h"

namespace vosk::ProjectFolderCards {

bool showsAsCards(const duzudevi::ProjectLayout& layout)
{
    return !layout.isRepository() && !layout.repositories().isEmpty();
}

} // namespace vosk::ProjectFolderCards
