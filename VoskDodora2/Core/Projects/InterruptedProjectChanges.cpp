#include "Core/Projects/InterruptedProjectChanges.h"

#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/Projects/RepositoryClone.h"
#include "Core/StepJournals/FileSetChange.h"

namespace vosk::InterruptedProjectChanges {

void finish()
{
    FileSetChange::finishInterrupted();
    for (ProjectChangeJournal& journal : ProjectChangeJournal::unfinished()) {
        if (journal.current().kind == ProjectChangeJournal::Kind::folderConversion)
            finishInterruptedConversion(std::move(journal));
        else
            ProjectIntake::finishInterruptedClone(std::move(journal));
    }
}

} // namespace vosk::InterruptedProjectChanges
