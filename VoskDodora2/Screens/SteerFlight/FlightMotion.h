#pragma once

#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/FlightOutline.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>

class QTextEdit;

namespace vosk {
class TimedSpring;
}

// What the composer's flights (a sent prompt, a steering message) share:
// where the copy of the text lifts off, how it flies onto its bubble and
// how it fades away once there.
namespace vosk::FlightMotion {

inline constexpr double outlineGrowth = 2;
inline constexpr double landedTextInsetX = 16;
inline constexpr double landedTextInsetY = 10;
inline constexpr std::chrono::milliseconds fadeDuration{160};
inline constexpr double fadeScale = 1.012;

// Where the text view shows its text, in its window's coordinates: from the
// top of the text view, over its full width and as high as the text (at
// least one line, at most the text view). None when the text view is gone,
// not on screen or not larger than 1 px both ways.
std::optional<QRectF> sourceFrame(QTextEdit* textView);

// The copy of the text and its outline, laid over the text view's window
// at the source frame (the outline a little larger and not yet visible), the
// copy above the outline.
struct Copy {
    FlightLabel* label;
    FlightOutline* outline;
};
Copy liftOff(QTextEdit& textView, const QRectF& source, const QString& text, double outlineBorderAlpha);

// A spring, not yet started and owned by `owner`, that moves the outline
// onto the target while it fades in, and the copy onto the target's text
// area; the copy's colour turns to `landedTextColor` when one is given.
// Views that go away meanwhile are left alone.
TimedSpring* makeFlight(QObject* owner, FlightLabel* label, FlightOutline* outline, const QRectF& target,
                        std::chrono::milliseconds duration, double dampingRatio,
                        std::optional<QColor> landedTextColor = std::nullopt);

// Fades the views out while they grow a little, then takes them off the
// window. The fade belongs to the window, not to the flight: the views
// leave even if the flight has moved on or is gone meanwhile.
void fadeOutAndRemove(QPointer<FlightLabel> label, QPointer<FlightOutline> outline);

} // namespace vosk::FlightMotion
