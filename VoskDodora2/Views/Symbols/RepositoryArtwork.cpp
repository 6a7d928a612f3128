#include "Views/Symbols/RepositoryArtwork.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk::RepositoryArtwork {

void draw(QPainter& painter, const QRectF& box, const QColor& color)
{
    if (box.isEmpty())
        return;
    // Drawn in a unit square scaled to the box, so the picture keeps its
    // proportions at every size.
    const double unit = std::min(box.width(), box.height());
    const QPointF origin = box.center() - QPointF(unit / 2, unit / 2);
    const auto at = [&](double x, double y) { return origin + QPointF(x * unit, y * unit); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 0.08 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    // The case.
    painter.drawRoundedRect(QRectF(at(0.08, 0.08), at(0.92, 0.92)), 0.18 * unit, 0.18 * unit);

    // The line of history with a commit at each end, and the branch that
    // leaves it towards a commit of its own.
    painter.drawLine(at(0.38, 0.36), at(0.38, 0.64));
    QPainterPath branch(at(0.64, 0.40));
    branch.cubicTo(at(0.64, 0.56), at(0.38, 0.50), at(0.38, 0.62));
    painter.drawPath(branch);

    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double dot = 0.085 * unit;
    for (const QPointF& commit : {at(0.38, 0.30), at(0.38, 0.70), at(0.64, 0.32)})
        painter.drawEllipse(commit, dot, dot);
    painter.restore();
}

} // namespace vosk::RepositoryArtwork
