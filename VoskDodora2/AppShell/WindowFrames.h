#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The window sizes of the welcome screen and the workspace, and the frames a
// window is moved to when it switches between them.
namespace vosk::WindowFrames {

inline constexpr QSize welcomeSize{420, 600};
inline constexpr QSize workspaceMinimum{1082, 640};
inline constexpr QSize defaultWorkspaceSize{1280, 820};
// A placed workspace window keeps its top at least this far below the
// screen's top and is at most the screen's height less this tall.
inline constexpr int topMargin = 40;

bool fitsWorkspace(const QSize& size);

// The smallest rectangle of whole units that holds the given one.
QRect integralRect(double x, double y, double width, double height);
// The rectangle of the size centred on the frame's centre, in whole units.
QRect centred(const QRect& frame, const QSize& size);

// Where a workspace window goes from the current frame on its screen: the
// saved size (else the default) limited by the screen, centred on the
// current frame and, when the frame lies on the screen, kept on it with its
// top below the margin. The rectangles are the window's own; the window
// manager's frame around it (its margins) counts as part of the window.
QRect workspaceFrame(const QRect& current, const QRect& screen, const std::optional<QSize>& savedSize,
                     const QMargins& frame = {});

// Where a new window's frame goes so that the whole of it lies on its
// screen: moved the least it must, in each direction in which it fits the
// screen; left where it is in a direction in which it is larger.
QRect keptOnScreen(const QRect& frame, const QRect& screen);

// The same for a frame that may be larger than its screen: first made as
// large as the screen in each direction in which it is larger, though never
// smaller than the smallest frame the window allows, then kept on it. A
// window sized before its window manager framed it can be a frame too tall
// for the screen, its lower edge where no window manager lets a person
// reach it.
QRect fittedOnScreen(const QRect& frame, const QRect& screen, const QSize& smallestFrame);

// "{w, h}", the stored form of the workspace size, and back; none for
// anything else.
QString sizeText(const QSize& size);
std::optional<QSize> sizeFromText(const QString& text);

// Ease-in-out cubic over 0...1.
double easeInOutCubic(double t);

} // namespace vosk::WindowFrames
