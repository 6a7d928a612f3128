#pragma once

#include <QMargins>

class QWidget;

// The frame (title bar and borders) that the window manager puts around the
// application's windows, which is part of a window as the person sees it.
namespace vosk::WindowManagerFrame {

// How far the window's frame reaches beyond it on each side: its own once
// the window manager has framed it, else that of another of the
// application's windows it framed (it frames them alike), else none.
QMargins margins(const QWidget& window);

} // namespace vosk::WindowManagerFrame
