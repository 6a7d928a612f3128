/*
 * Places a popup window beside its anchor and keeps it there as its content changes size. The
 * layout fixes the window to the content's size; each resize while it is visible runs
 * moveToAnchor() again with the side chosen when it was presented. Hiding starts the stored
 * action, if there is one, and then emits dismissed().
 */
#include "Views/Controls/AnchoredPopover.h"

#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

AnchoredPopover::Placement AnchoredPopover::place(
    const QRect& anchor, const QSize& size, const QRect& screenArea, int gap, std::optional<bool> keepAbove)
{
    // QRect::bottom() is the last row inside, hence the + 1: an anchor at y 100, 20 high, has
    // bottom 119, and with a gap of 6 the popover starts at 126.
    const int belowTop = anchor.bottom() + 1 + gap;
    const int aboveTop = anchor.top() - gap - size.height();
    const bool roomBelow = belowTop + size.height() <= screenArea.bottom() + 1;
    const bool roomAbove = aboveTop >= screenArea.top();
    // With room on neither side it goes below; a side passed in wins even where it lacks room.
    const bool above = keepAbove.value_or(!roomBelow && roomAbove);
    // The std::max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow; a popover wider than the screen starts at its left edge.
    const int left = std::clamp(anchor.x() + (anchor.width() - size.width()) / 2, screenArea.left(),
        std::max(screenArea.left(), screenArea.right() + 1 - size.width()));
    return {QRect(QPoint(left, above ? aboveTop : belowTop), size), above};
}

AnchoredPopover::AnchoredPopover(QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
    , m_layout(new QVBoxLayout(this))
{
    // Leaves one pixel on each side for the border that paintEvent() draws.
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    // A click on the anchor while the popover shows only closes it, rather
    // than opening it again at once.
    setAttribute(Qt::WA_NoMouseReplay);
}

void AnchoredPopover::setContent(QWidget* content)
{
    delete m_content.data();
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

void AnchoredPopover::present()
{
    // The size must be settled first, as the placement is worked out from it.
    adjustSize();
    moveToAnchor(std::nullopt);
    show();
    activateWindow();
    if (m_content)
        m_content->setFocus(Qt::PopupFocusReason);
}

void AnchoredPopover::runAfterHiding(std::function<void()> action)
{
    m_afterHiding = std::move(action);
}

void AnchoredPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The exchange empties the member, so an action runs for one hiding only. With the anchor as
    // the timer's context, it is dropped if the anchor is destroyed before the timer fires.
    if (m_afterHiding && m_anchor)
        QTimer::singleShot(0, m_anchor, std::exchange(m_afterHiding, {}));
    emit dismissed();
}

void AnchoredPopover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A popover above its anchor grows upwards, so its edge stays by the button.
    if (isVisible())
        moveToAnchor(m_above);
}

void AnchoredPopover::paintEvent(QPaintEvent*)
{
    // Square: without a compositor a window's rounded corners would show black.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AnchoredPopover::moveToAnchor(std::optional<bool> keepAbove)
{
    if (!m_anchor)
        return;
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QScreen* screen = m_anchor->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(4096, 4096));
    const Placement placement = place(anchor, size(), area, gap, keepAbove);
    m_above = placement.above;
    move(placement.frame.topLeft());
}

} // namespace vosk
