#include "Core/InterruptedWork/InterruptedWork.h"

#include "Core/GameModels/GameModelInstallation.h"
#include "Core/GameTemplate/GameTemplateCopy.h"
#include "Core/Projects/InterruptedProjectChanges.h"

namespace vosk::InterruptedWork {

void finish()
{
    InterruptedProjectChanges::finish();
    GameModelLibrary::finishInterruptedInstalls();
    GameTemplateCopy::finishInterrupted();
}

} // namespace vosk::InterruptedWork
