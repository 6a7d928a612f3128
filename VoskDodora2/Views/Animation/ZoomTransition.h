#pragma once

#include <QRect>

#include <chrono>
#include <functional>

class QWidget;

// A view inside a window that grows out of the place it was opened from, or
// shrinks back into it: its rectangle moves between the two while it fades,
// over a quarter of a second; under reduced motion it stands at once where
// it ends.
namespace vosk::ZoomTransition {

inline constexpr std::chrono::milliseconds duration{250};

// The rectangle that far (0 to 1) on the way from one to the other.
QRect between(const QRect& from, const QRect& to, double progress);

// `from` and `to` are in the parent's coordinates; `done` runs once the
// widget stands at `to`.
void run(QWidget* widget, QRect from, QRect to, double fromOpacity, double toOpacity, std::function<void()> done = {});

} // namespace vosk::ZoomTransition
