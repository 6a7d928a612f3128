#include "Core/InterruptedWork/InterruptedWork.h"

#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameTemplate/GameTemplateCopy.h"
#include "Core/Projects/InterruptedProjectChanges.h"
#include "Settings/UserDefaults.h"
#include "Storage/KilledSaves.h"
#include "ToolEngine/ToolWriteTemporaries.h"

namespace vosk::InterruptedWork {

void finish()
{
    InterruptedProjectChanges::finish();
    GameModelLibrary::finishInterruptedInstalls();
    GameTemplateCopy::finishInterrupted();
    // Last: what the steps above wrote is in place, and nothing else writes yet.
    duzudevi::KilledSaves::removeLeftovers();
    const std::shared_ptr<duzudevi::UserDefaults> settings = duzudevi::UserDefaults::shared();
    duzudevi::KilledSaves::removeLeftoversBeside(settings->filePath());
    settings->removeStaleWriteLock();
    duzudevi::ToolWriteTemporaries::removeLeftovers();
}

} // namespace vosk::InterruptedWork
