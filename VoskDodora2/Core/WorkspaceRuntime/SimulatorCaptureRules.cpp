/*
 * Answers from plain flags and strokes whether a simulator capture may begin and how annotation
 * ends, changing nothing itself. The caller acts on the answer.
 */
#include "Core/WorkspaceRuntime/SimulatorCaptureRules.h"

#include <algorithm>

namespace vosk::SimulatorCaptureRules {

bool canStartScreenshot(bool showSimulator, bool isCaptureRunning, bool isAnnotationMode)
{
    return showSimulator && !isCaptureRunning && !isAnnotationMode;
}

bool canToggleAnnotation(bool showSimulator, bool isCaptureRunning)
{
    return showSimulator && !isCaptureRunning;
}

bool hasStrokeWithPoints(const QList<SimulatorAnnotationStroke>& strokes)
{
    // An empty list gives false, and one stroke with a point is enough for true.
    return std::any_of(strokes.begin(), strokes.end(),
                       [](const SimulatorAnnotationStroke& stroke) { return !stroke.points.isEmpty(); });
}

FinishStep finishStep(bool showSimulator, bool isAnnotationMode, bool isCaptureRunning,
                      const QList<SimulatorAnnotationStroke>& strokes)
{
    // Checked before the strokes, so a second Done during a capture neither captures again nor
    // drops them.
    if (!showSimulator || !isAnnotationMode || isCaptureRunning)
        return FinishStep::nothing;
    return hasStrokeWithPoints(strokes) ? FinishStep::capture : FinishStep::leave;
}

} // namespace vosk::SimulatorCaptureRules
