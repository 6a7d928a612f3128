#include "Core/Application/EveryWindowMinimised.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace vosk {

EveryWindowMinimised::EveryWindowMinimised(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

EveryWindowMinimised& EveryWindowMinimised::shared()
{
    static EveryWindowMinimised watcher;
    return watcher;
}

bool EveryWindowMinimised::holdsFor(const QList<QWindow*>& windows)
{
    bool anyMinimised = false;
    for (const QWindow* window : windows) {
        const bool isMinimised = window->windowStates() & Qt::WindowMinimized;
        if (window->isVisible() && !isMinimised)
            return false;
        anyMinimised = anyMinimised || isMinimised;
    }
    return anyMinimised;
}

bool EveryWindowMinimised::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The event's type first: the filter sees every object's events, the web
    // engine's own among them, and asks the object only about these.
    if ((type == QEvent::WindowStateChange || type == QEvent::Show || type == QEvent::Hide)
        && watched->isWindowType()) {
        // The window's state is its new one once the event is through.
        QTimer::singleShot(0, this, &EveryWindowMinimised::check);
    }
    return QObject::eventFilter(watched, event);
}

void EveryWindowMinimised::check()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const bool inBackground = application && holdsFor(QGuiApplication::topLevelWindows());
    if (inBackground == m_isInBackground)
        return;
    m_isInBackground = inBackground;
    if (inBackground)
        emit didEnterBackground();
}

} // namespace vosk
