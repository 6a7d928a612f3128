/*
 * Hands each unfinished journal over to the function that ends its kind of change. The kind is
 * read before the move, and every kind but folderConversion goes to the clone's function.
 */
#include "Core/Projects/InterruptedProjectChanges.h"

#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/Projects/RepositoryClone.h"

namespace vosk::InterruptedProjectChanges {

void finish()
{
    for (ProjectChangeJournal& journal : ProjectChangeJournal::unfinished()) {
        if (journal.current().kind == ProjectChangeJournal::Kind::folderConversion)
            finishInterruptedConversion(std::move(journal));
        else
            ProjectIntake::finishInterruptedClone(std::move(journal));
    }
}

} // namespace vosk::InterruptedProjectChanges
