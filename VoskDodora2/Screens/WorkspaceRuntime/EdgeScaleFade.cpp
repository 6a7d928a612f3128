/*
 * Draws a widget faded and shrunk towards one side edge, both governed by a single share that
 * setShare clamps to 0 to 1 and repaints on change.
 */
#include "Screens/WorkspaceRuntime/EdgeScaleFade.h"

#include <QPainter>

#include <algorithm>

namespace vosk {

EdgeScaleFade::EdgeScaleFade(Qt::Edge anchor, QObject* parent)
    : QGraphicsEffect(parent)
    , m_anchor(anchor)
{
}

void EdgeScaleFade::setShare(double share)
{
    share = std::clamp(share, 0.0, 1.0);
    if (share == m_share)
        return;
    m_share = share;
    update();
}

double EdgeScaleFade::scale() const
{
    // A share of 0.5 gives 0.6 + 0.4 × 0.5 = 0.8.
    return smallestScale + (1 - smallestScale) * m_share;
}

void EdgeScaleFade::draw(QPainter* painter)
{
    if (m_share >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
    const QRectF bounds(offset, picture.deviceIndependentSize());
    const QPointF held(m_anchor == Qt::RightEdge ? bounds.right() : bounds.left(), bounds.center().y());
    painter->save();
    painter->setOpacity(painter->opacity() * m_share);
    // Scaling about the middle of the held edge keeps that edge still: at 0.8 a picture from 0 to
    // 100 held at the right covers 20 to 100.
    painter->translate(held);
    painter->scale(scale(), scale());
    painter->translate(-held);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace vosk
