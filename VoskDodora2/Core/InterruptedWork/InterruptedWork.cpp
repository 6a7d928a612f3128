#include "Core/InterruptedWork/InterruptedWork.h"

#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameTemplate/EarlierGameSetUps.h"
#include "Core/GameTemplate/GameTemplateCopy.h"
#include "Core/Projects/InterruptedProjectChanges.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Settings/UserDefaults.h"
#include "Storage/KilledSaves.h"
#include "ToolEngine/ToolWriteTemporaries.h"

namespace vosk::InterruptedWork {

void finish()
{
    // Earlier versions' own records first: they are older than any change of this version.
    GameModelLibrary::finishInterruptedInstalls();
    EarlierGameSetUps::finish();
    // The files of a project are whole before a conversion or clone of it is finished.
    // The follow-ups are named here, above the features that make them.
    FileSetChange::finishInterrupted(
        {{GameTemplateCopy::firstCommitFollowUp, &GameTemplateCopy::commitAtLaunch}});
    InterruptedProjectChanges::finish();
    // Last: what the steps above wrote is in place, and nothing else writes yet.
    duzudevi::KilledSaves::removeLeftovers();
    const std::shared_ptr<duzudevi::UserDefaults> settings = duzudevi::UserDefaults::shared();
    duzudevi::KilledSaves::removeLeftoversBeside(settings->filePath());
    settings->removeStaleWriteLock();
    duzudevi::ToolWriteTemporaries::removeLeftovers();
}

} // namespace vosk::InterruptedWork
