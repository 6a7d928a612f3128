/*
 * Puts event filters on a widget and its ancestors up to the window, and folds a burst of their
 * moves, resizes, shows and hides into one queued check. The check compares showsAnyOf() with the
 * last answer and emits changed() only when it differs. Giving the widget a new parent rebuilds
 * the watched chain.
 */
#include "Screens/ToolViews/ViewportPresence.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vosk {

ViewportPresence::ViewportPresence(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    watchAncestors();
}

bool ViewportPresence::showsAnyOf(const QWidget& widget)
{
    if (!widget.isVisible())
        return false;
    QRect shown = widget.rect();
    for (const QWidget* current = &widget; !current->isWindow() && current->parentWidget();
         current = current->parentWidget()) {
        // Moves the rectangle into the parent's coordinates, then clips it. A widget 50 high at y
        // -40 keeps its last 10 rows; at y -60 nothing is left and the answer is false.
        shown = shown.translated(current->pos()) & current->parentWidget()->rect();
        if (shown.isEmpty())
            return false;
    }
    return !shown.isEmpty();
}

void ViewportPresence::watchAncestors()
{
    // An ancestor may have been destroyed since; its pointer then reads null.
    for (const QPointer<QWidget>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* current = m_widget; current; current = current->isWindow() ? nullptr : current->parentWidget()) {
        current->installEventFilter(this);
        m_watched.append(current);
    }
    scheduleCheck();
}

bool ViewportPresence::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == m_widget)
            watchAncestors();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        scheduleCheck();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ViewportPresence::scheduleCheck()
{
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    // A scroll moves, shows and resizes several ancestors in one go; the
    // answer counts only once they have settled.
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        check();
    });
}

void ViewportPresence::check()
{
    const bool isOnScreen = showsAnyOf(*m_widget);
    if (isOnScreen == m_isOnScreen)
        return;
    m_isOnScreen = isOnScreen;
    emit changed(isOnScreen);
}

} // namespace vosk
