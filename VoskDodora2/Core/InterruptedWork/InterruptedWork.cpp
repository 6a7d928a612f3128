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
    duzudevi::KilledSaves::removeLeftoversBeside(duzudevi::UserDefaults::shared()->filePath());
    duzudevi::ToolWriteTemporaries::removeLeftovers();
}

} // namespace vosk::InterruptedWork
