#pragma once

#include <QString>

class QWidget;

namespace vosk {

// The places a sheet zooms out of: a view is marked with the id of the
// source it is, and the opener finds the shown view of that id in its
// window.
namespace ZoomSource {

void mark(QWidget* view, const QString& sourceID);
// The shown view of the window marked with the id; none when none shows.
QWidget* find(QWidget* window, const QString& sourceID);

} // namespace ZoomSource

} // namespace vosk
