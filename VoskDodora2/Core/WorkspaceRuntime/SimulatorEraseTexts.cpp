/*
 * Builds the erase question's body by placing the simulator's name, unchanged, between two fixed
 * pieces of text.
 */
#include "Core/WorkspaceRuntime/SimulatorEraseTexts.h"

namespace vosk::SimulatorEraseTexts {

QString message(const QString& simulatorName)
{
    return QStringLiteral("Everything on ") + simulatorName
        + QStringLiteral(" goes, your app and its data included. The next Run starts it afresh.");
}

} // namespace vosk::SimulatorEraseTexts
