/*
 * Listens to Qt's focus window changes and runs the callback when the newly focused window is the
 * one that contains the view.
 */
#include "AppShell/FrontObserver.h"

#include <QGuiApplication>
#include <QWindow>

namespace vosk::AppWindows {

FrontObserver::FrontObserver(QWidget* view, std::function<void()> onFront)
    : m_view(view)
    , m_onFront(std::move(onFront))
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    // The lambda holds this while its context is the application, which may live longer, so the
    // destructor must disconnect.
    m_connection = QObject::connect(application, &QGuiApplication::focusWindowChanged, application,
                                    [this](QWindow* front) {
                                        // The front window is null when focus leaves the
                                        // application.
                                        if (!front || !m_view || !m_view->isVisible())
                                            return;
                                        if (m_view->window()->windowHandle() == front && m_onFront)
                                            m_onFront();
                                    });
}

FrontObserver::~FrontObserver()
{
    QObject::disconnect(m_connection);
}

} // namespace vosk::AppWindows
