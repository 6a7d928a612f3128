/*
 * Answers where a view's window stands by asking the widgets at the time of the call, and keeps no
 * window state of its own. An event filter on the whole application and its state signal tell
 * listeners when to ask again.
 */
#include "Screens/Browser/ApplicationWindowStates.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace vosk {

namespace {

bool isApplicationWindow(const QWidget* window)
{
    // The exact type match leaves out dialogs, popups and tool windows, which have window types of
    // their own.
    return window->isWindow() && window->windowType() == Qt::Window
        && !window->testAttribute(Qt::WA_DontShowOnScreen);
}

bool isShown(const QWidget* window)
{
    return window->isVisible() && !window->isMinimized();
}

} // namespace

ApplicationWindowStates::ApplicationWindowStates(QObject* parent)
    : WindowStates(parent)
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        application->installEventFilter(this);
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                emit applicationActivated();
        });
    }
}

ApplicationWindowStates& ApplicationWindowStates::shared()
{
    // The first call fixes the parent and installs the filter, so the application object must
    // exist by then.
    static auto* states = new ApplicationWindowStates(QCoreApplication::instance());
    return *states;
}

bool ApplicationWindowStates::hasForegroundWindow() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return isApplicationWindow(window) && isShown(window); });
}

HostWindowState ApplicationWindowStates::stateOf(const QObject* view) const
{
    const auto* widget = qobject_cast<const QWidget*>(view);
    if (!widget || widget->isWindow())
        return HostWindowState::noWindow;
    const QWidget* window = widget->window();
    // This asks whether the view would show if its window did. A minimised or hidden window thus
    // still gets past here and is reported as background below.
    if (!widget->isVisibleTo(window))
        return HostWindowState::noWindow;
    if (!isApplicationWindow(window))
        return HostWindowState::windowWithoutScene;
    if (!isShown(window))
        return HostWindowState::background;
    return window->isActiveWindow() ? HostWindowState::foregroundActive : HostWindowState::foregroundInactive;
}

bool ApplicationWindowStates::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && isApplicationWindow(widget))
            emit windowVisibilityChanged();
    }
    // Events are watched and never consumed, as the filter sees those of all the application's
    // main-thread objects.
    return false;
}

} // namespace vosk
