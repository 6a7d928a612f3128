#pragma once

#include <QEasingCurve>

#include <chrono>
#include <functional>

class QObject;
class QVariantAnimation;

// How a view comes, goes or changes: each call makes a fresh animation of
// the chosen timing, and the view gives it its start and end values.
namespace vosk::Transition {

using Animation = std::function<QVariantAnimation*(QObject* parent)>;

// On a spring of that response (s) and damping fraction.
Animation spring(double response, double dampingFraction);
// Over the duration along the curve.
Animation timed(std::chrono::milliseconds duration, const QEasingCurve& curve);

} // namespace vosk::Transition
