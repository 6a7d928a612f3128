#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

// The painted face of a roadmap card or bubble. With an action it is a
// button (clicks within its shape, focus, a pointing cursor); without one
// it is a plain widget that takes no clicks, so assistive technologies and
// the keyboard pass over it.
namespace vosk::RoadmapSurface {

using Shape = std::function<QPainterPath(const QRectF& bounds)>;
// Draws the face; `isPressed` is true while a button face is held down.
using Painter = std::function<void(QPainter& painter, const QWidget& surface, bool isPressed)>;

QWidget* make(Shape shape, Painter paint, std::function<void()> onTap, QWidget* parent);

// Whether the face is a button.
bool isButton(const QWidget* surface);

} // namespace vosk::RoadmapSurface
