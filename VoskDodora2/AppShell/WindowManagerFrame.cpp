/*
 * Works out a window's surrounding frame by subtracting its inner rectangle from its outer one,
 * falling back on the first visible framed window when its own difference is zero.
 */
#include "AppShell/WindowManagerFrame.h"

#include <QApplication>
#include <QWidget>

namespace vosk::WindowManagerFrame {

namespace {

QMargins ownMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

QMargins margins(const QWidget& window)
{
    if (const QMargins own = ownMargins(window); !own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        // Dialogs, tool windows and popups have window types of their own and are passed over.
        if (other == &window || !other->isVisible() || !other->isWindow() || other->windowType() != Qt::Window)
            continue;
        if (const QMargins framed = ownMargins(*other); !framed.isNull())
            return framed;
    }
    return {};
}

} // namespace vosk::WindowManagerFrame
