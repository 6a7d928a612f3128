/*
 * Turns pointer positions into clamped column widths: a press stores the origin, the first far
 * enough move stores the starting width, and each later move adds the total translation to that
 * width.
 */
#include "Views/Controls/ColumnDividerDrag.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace vosk {

double ColumnWidthRange::clamped(double width) const
{
    // A range whose lower bound exceeds its upper one yields lower, where std::clamp would be
    // undefined.
    return std::max(lower, std::min(width, upper));
}

void ColumnDividerDrag::press(QPointF globalPosition)
{
    m_pressedAt = globalPosition;
    m_widthAtStart.reset();
}

std::optional<double> ColumnDividerDrag::move(QPointF globalPosition, const Column& column)
{
    if (!m_pressedAt)
        return std::nullopt;
    const QPointF translation = globalPosition - *m_pressedAt;
    if (!m_widthAtStart) {
        if (std::hypot(translation.x(), translation.y()) < minimumDistance)
            return std::nullopt;
        m_widthAtStart = column.width;
    }
    // Starting at 300 in a range of 200 to 400, a pointer 150 to the right gives 400, and moving
    // back to 50 gives 350.
    const double moved = column.growsLeftward ? -translation.x() : translation.x();
    return column.range.clamped(*m_widthAtStart + moved);
}

void ColumnDividerDrag::release()
{
    m_pressedAt.reset();
    m_widthAtStart.reset();
}

double ColumnDividerDrag::increased(const Column& column)
{
    return column.range.clamped(column.width + adjustmentStep);
}

double ColumnDividerDrag::decreased(const Column& column)
{
    return column.range.clamped(column.width - adjustmentStep);
}

QString ColumnDividerDrag::spokenValue(double width)
{
    return QStringLiteral("%1 points").arg(std::isfinite(width) ? qint64(std::trunc(width)) : 0);
}

} // namespace vosk
