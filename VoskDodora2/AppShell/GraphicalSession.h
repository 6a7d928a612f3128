#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Whether the application can show windows at all, asked before Qt loads its
// platform plug-in: Qt aborts when no plug-in finds its display, with advice
// to reinstall that does not help.
namespace vosk::GraphicalSession {

// Said, as the only output, by an application started without one.
inline const QString missingSentence = QStringLiteral(
    "Tarnwick needs a graphical session: start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland).");

// The platform plug-ins Qt will try, in order: those of a "-platform"
// argument, else of QT_QPA_PLATFORM, else Wayland in a Wayland session and
// then X11. Options after a plug-in's name (":...") are dropped.
QStringList requestedPlatforms(const QStringList& arguments, const QProcessEnvironment& environment);

// True when one of the platforms can find its display: X11 needs DISPLAY,
// Wayland WAYLAND_DISPLAY; any other platform (offscreen, VNC, a frame
// buffer) needs no display server and counts as found.
bool isAvailable(const QStringList& platforms, const QProcessEnvironment& environment);

} // namespace vosk::GraphicalSession
