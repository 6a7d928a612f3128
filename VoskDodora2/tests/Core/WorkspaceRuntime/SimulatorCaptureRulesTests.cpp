/*
 * Checks the pure rules that decide when a screenshot may start, when annotation may be toggled,
 * and what finishing an annotation does. They take plain flags and strokes, so no workspace or
 * simulator is needed.
 */
#include "Core/WorkspaceRuntime/SimulatorCaptureRules.h"

#include <gtest/gtest.h>

namespace vosk::simulator_capture_rules_tests {
namespace {

using SimulatorCaptureRules::FinishStep;

// Gives each stroke a new id; the rules under test depend on the points.
SimulatorAnnotationStroke strokeOf(QList<QPointF> points)
{
    return {QUuid::createUuid(), std::move(points)};
}

// Each refused call differs from the accepted one in a single argument, so every condition is
// shown to block on its own.
TEST(SimulatorCaptureRules, AScreenshotStartsOnlyWhileTheSimulatorShowsWithNoCaptureAndNoDrawing)
{
    EXPECT_TRUE(SimulatorCaptureRules::canStartScreenshot(true, false, false));
    EXPECT_FALSE(SimulatorCaptureRules::canStartScreenshot(false, false, false));
    EXPECT_FALSE(SimulatorCaptureRules::canStartScreenshot(true, true, false));
    EXPECT_FALSE(SimulatorCaptureRules::canStartScreenshot(true, false, true));
    EXPECT_TRUE(SimulatorCaptureRules::canToggleAnnotation(true, false));
    EXPECT_FALSE(SimulatorCaptureRules::canToggleAnnotation(true, true));
    EXPECT_FALSE(SimulatorCaptureRules::canToggleAnnotation(false, false));
}

TEST(SimulatorCaptureRules, FinishingCapturesOnlyAStrokeWithPointsAndNeverDuringACapture)
{
    const QList<SimulatorAnnotationStroke> taps{strokeOf({}), strokeOf({})};
    // The stroke with a point comes second, so a rule that looked only at the first stroke would
    // fail the capture row.
    const QList<SimulatorAnnotationStroke> drawn{strokeOf({}), strokeOf({{0.2, 0.3}})};
    struct Case {
        bool showSimulator;
        bool annotating;
        bool capturing;
        QList<SimulatorAnnotationStroke> strokes;
        FinishStep step;
    };
    // Leaving and doing nothing are different answers: without any points the mode ends with no
    // picture, while a running capture, a mode that is off or a hidden simulator changes nothing.
    const std::vector<Case> cases{
        {true, true, false, drawn, FinishStep::capture},
        {true, true, false, taps, FinishStep::leave},
        {true, true, false, {}, FinishStep::leave},
        {true, true, true, drawn, FinishStep::nothing},
        {true, false, false, drawn, FinishStep::nothing},
        {false, true, false, drawn, FinishStep::nothing},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SimulatorCaptureRules::finishStep(row.showSimulator, row.annotating, row.capturing, row.strokes), row.step)
            << row.showSimulator << row.annotating << row.capturing << row.strokes.size();
    }
}

} // namespace
} // namespace vosk::simulator_capture_rules_tests
