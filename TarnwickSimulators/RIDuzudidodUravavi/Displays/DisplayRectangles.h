#pragma once

#include <QRectF>
#include <QSizeF>

namespace riduzudidoduravavi {

// Rectangles compared exactly after making their sizes non-negative, as the
// display model needs (QRectF's own equality is fuzzy).
bool rectanglesEqual(const QRectF& first, const QRectF& second);
// Width and height of a rectangle as non-negative values.
double rectangleWidth(const QRectF& rectangle);
double rectangleHeight(const QRectF& rectangle);
// A size with both sides rounded to whole numbers, halves away from zero.
QSizeF roundedSize(double width, double height);

} // namespace riduzudidoduravavi
