/*
 * Switches the application-wide caret flash time as a text view gains or loses focus or its window
 * changes state. One object filters the events of both the view and its window, and watchWindow
 * moves the window's filter when the view's parent changes.
 */
#include "Screens/FullScreen/FullScreenSteadyCaret.h"

#include <QApplication>
#include <QEvent>

namespace vosk {
namespace {

// The desktop's flash time, read before this app ever changes it.
int desktopFlashTime()
{
    // Read once, at the first call; the constructor makes that call before this class can set the
    // time to 0.
    static const int flashTime = QApplication::cursorFlashTime();
    return flashTime;
}

bool isInFullScreenWindow(const QWidget* view)
{
    return view->window()->windowState().testFlag(Qt::WindowFullScreen);
}

} // namespace

FullScreenSteadyCaret::FullScreenSteadyCaret(QWidget* textView)
    : QObject(textView)
    , m_textView(textView)
{
    desktopFlashTime();
    textView->installEventFilter(this);
    watchWindow();
}

FullScreenSteadyCaret* FullScreenSteadyCaret::of(const QWidget* textView)
{
    // Direct children only, so the object of a text view nested inside this one is not taken for
    // its own.
    return textView->findChild<FullScreenSteadyCaret*>(QString(), Qt::FindDirectChildrenOnly);
}

FullScreenSteadyCaret* FullScreenSteadyCaret::install(QWidget* textView)
{
    if (FullScreenSteadyCaret* existing = of(textView)) {
        existing->watchWindow();
        return existing;
    }
    return new FullScreenSteadyCaret(textView);
}

bool FullScreenSteadyCaret::isBlinking() const
{
    return !(m_textView && isInFullScreenWindow(m_textView));
}

// The window's state changes reach the window, not the view.
void FullScreenSteadyCaret::watchWindow()
{
    QWidget* window = m_textView->window();
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window != m_textView)
        window->installEventFilter(this);
}

void FullScreenSteadyCaret::applyBlinkingRule()
{
    // The flash time is shared, so a view without focus must leave it alone.
    if (!m_textView || !m_textView->hasFocus())
        return;
    // Zero stops the blinking in Qt.
    QApplication::setCursorFlashTime(isBlinking() ? desktopFlashTime() : 0);
}

bool FullScreenSteadyCaret::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::WindowStateChange:
        applyBlinkingRule();
        break;
    case QEvent::FocusOut:
        if (watched == m_textView)
            QApplication::setCursorFlashTime(desktopFlashTime());
        break;
    case QEvent::ParentChange:
        if (watched == m_textView)
            watchWindow();
        break;
    default:
        break;
    }
    // The events are only observed and still reach their receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
