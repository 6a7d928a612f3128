/*
 * Places the dashed arrow at the bottom centre of a home area and builds the widget with its
 * accessible texts.
 */
#include "Screens/HomeGreeting/HomeArrow.h"

#include "Screens/HomeGreeting/DashedArrow.h"

namespace vosk::HomeArrow {

QRectF frame(QSizeF home)
{
    // A 400 by 800 home gives (140, 630), which the offset moves to (125.6, 448).
    const QPointF place((home.width() - size.width()) / 2, home.height() - size.height());
    return QRectF(place + offset, size);
}

DashedArrow* make(QWidget* parent)
{
    auto* arrow = new DashedArrow(size, curve, delay, parent);
    arrow->setAccessibleName(QStringLiteral("No Threads"));
    arrow->setAccessibleDescription(QStringLiteral("Start one with New Chat."));
    return arrow;
}

} // namespace vosk::HomeArrow
