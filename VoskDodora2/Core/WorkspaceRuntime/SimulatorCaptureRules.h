#pragma once

#include "Core/Browser/SimulatorAnnotationStroke.h"

#include <QList>

// When the person's simulator captures may start. One capture of a
// workspace runs at a time, browser and simulator alike.
namespace vosk::SimulatorCaptureRules {

// A screenshot of the simulator's screen while it shows and nobody draws.
bool canStartScreenshot(bool showSimulator, bool isCaptureRunning, bool isAnnotationMode);
// Entering or finishing annotation while the simulator shows.
bool canToggleAnnotation(bool showSimulator, bool isCaptureRunning);

// A tap without a drag leaves a stroke without points, which draws nothing.
bool hasStrokeWithPoints(const QList<SimulatorAnnotationStroke>& strokes);

enum class FinishStep {
    nothing,
    // Take the annotated screenshot, then leave annotation mode.
    capture,
    // Nothing drawn: leave annotation mode and drop the strokes.
    leave,
};

FinishStep finishStep(bool showSimulator, bool isAnnotationMode, bool isCaptureRunning,
                      const QList<SimulatorAnnotationStroke>& strokes);

} // namespace vosk::SimulatorCaptureRules
