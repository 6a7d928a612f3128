/*
 * An event filter on the place starts a pass at each of its Show events. The pass looks up the
 * area around the place, then takes the focus ring from those of the area's views whose text can
 * be selected. The lookup and the removal are static and keep no state, so they also work for an
 * area without an object.
 */
#include "Views/Bridges/SelectionFocusRingRemover.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace vosk {
namespace {

bool isSelectableTextView(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    return false;
}

} // namespace

SelectionFocusRingRemover::SelectionFocusRingRemover(QWidget* place)
    : QObject(place)
    , m_place(place)
{
    place->installEventFilter(this);
}

QWidget* SelectionFocusRingRemover::areaAround(QWidget* place)
{
    // Starts at the parent: a place that is itself a scroll area is not its own area.
    for (QWidget* ancestor = place->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(ancestor))
            return ancestor;
    }
    return place->window();
}

void SelectionFocusRingRemover::removeFocusRings(QWidget* area)
{
    QList<QWidget*> views = area->findChildren<QWidget*>();
    // findChildren() leaves out the widget it is called on, and the area can itself be a read-only
    // text edit, which is a scroll area too.
    views.prepend(area);
    // The focus frames of the area's views: a frame is a child of its view's
    // parent, so look them up once for the whole window.
    const QList<QFocusFrame*> frames = area->window()->findChildren<QFocusFrame*>();
    for (QWidget* view : views) {
        if (!isSelectableTextView(view))
            continue;
        view->setAttribute(Qt::WA_MacShowFocusRect, false);
        // The attribute does not detach a frame that already follows the view, so this does.
        for (QFocusFrame* frame : frames) {
            if (frame->widget() == view)
                frame->setWidget(nullptr);
        }
    }
}

void SelectionFocusRingRemover::removeNowAndOnNextTurn()
{
    removeFocusRings(areaAround(m_place));
    QTimer::singleShot(0, this, [this] {
        // By this turn the place may be hidden again; its next Show starts afresh.
        if (m_place && m_place->isVisible())
            removeFocusRings(areaAround(m_place));
    });
}

bool SelectionFocusRingRemover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_place && event->type() == QEvent::Show)
        removeNowAndOnNextTurn();
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
