/*
 * Holds one active flag and turns its changes into signals; the shared instance takes its first
 * value from the application's current state and later ones from applicationStateChanged.
 */
#include "Core/Application/AppState.h"

#include <QGuiApplication>

namespace vosk {

AppState::AppState(bool active, QObject* parent)
    : QObject(parent)
    , m_active(active)
{
}

AppState& AppState::shared()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    static AppState state(application && application->applicationState() == Qt::ApplicationActive);
    // A static initialiser, so that repeated calls to shared() connect only once.
    static const bool following = [application] {
        // Without a window system the app is never in front.
        if (!application)
            return false;
        QObject::connect(application, &QGuiApplication::applicationStateChanged, &state,
                         [](Qt::ApplicationState now) { state.setActive(now == Qt::ApplicationActive); });
        return true;
    }();
    Q_UNUSED(following);
    return state;
}

void AppState::setActive(bool active)
{
    // Inactive, hidden and suspended all arrive as false, so going from inactive to hidden emits
    // nothing more.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        emit didBecomeActive();
    else
        emit didEnterBackground();
}

} // namespace vosk
