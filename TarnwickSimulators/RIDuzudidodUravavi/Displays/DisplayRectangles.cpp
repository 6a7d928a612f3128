#include "RIDuzudidodUravavi/Displays/DisplayRectangles.h"

#include <cmath>

namespace riduzudidoduravavi {

bool rectanglesEqual(const QRectF& first, const QRectF& second)
{
    const QRectF a = first.normalized();
    const QRectF b = second.normalized();
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

double rectangleWidth(const QRectF& rectangle)
{
    return std::abs(rectangle.width());
}

double rectangleHeight(const QRectF& rectangle)
{
    return std::abs(rectangle.height());
}

QSizeF roundedSize(double width, double height)
{
    return QSizeF(std::round(width), std::round(height));
}

} // namespace riduzudidoduravavi
