#pragma once

#include "Screens/HomeGreeting/DashedArrowStrokes.h"

#include <QRectF>
#include <QSizeF>

#include <chrono>

class QWidget;

namespace vosk {

class DashedArrow;

// The dashed arrow of an empty home screen, pointing down towards where a
// new chat starts.
namespace HomeArrow {

inline constexpr QSizeF size{120, 170};
inline constexpr DashedArrowStrokes::Curve curve{{0.1, 0}, {-0.05, 0.55}, {0.5, 0.62}, {0.62, 1.0}};
inline constexpr std::chrono::milliseconds delay{350};
// From its place at the bottom centre of the home screen.
inline constexpr QPointF offset{-14.4, -182};

// The arrow's frame in a home screen of the given size.
QRectF frame(QSizeF home);
// The arrow as the home screen shows it, named for assistive technologies.
DashedArrow* make(QWidget* parent);

} // namespace HomeArrow

} // namespace vosk
