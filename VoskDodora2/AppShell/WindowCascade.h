#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window that opens goes so that it does not cover another one
// exactly: windows keep their centres as they change size, so the cascade
// places centres.
namespace vosk::WindowCascade {

// How far each window of a cascade lies below and right of the one before:
// enough to show the title bar of the window behind.
inline constexpr int step = 28;

// The preferred centre when no open window's centre lies within a step of
// it; else the first free point one step further down and right. A cascade
// that runs more than a quarter of the screen past the screen's centre
// starts again a step right of where the one before started.
QPoint centre(const QPoint& preferred, const QList<QPoint>& openCentres, const QRect& screen);

} // namespace vosk::WindowCascade
