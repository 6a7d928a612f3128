/*
 * Measures and paints the pieces the allowance bars share. A caller first fits a text to the width
 * it has, then hands the result to the line painter, which uses the font and text chosen there.
 * The functions keep no state between calls, and the painters that change pen, brush or font
 * restore the painter afterwards.
 */
#include "Screens/AllowanceBars/AllowanceBarDrawing.h"

#include "Views/Style/ColorScheme.h"
#include "Screens/NoltBottle/NoltBottleShape.h"
#include "Views/Style/GlassPanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vosk::AllowanceBarDrawing {
namespace {

// The bottle's width to its height.
constexpr double bottleProportion = 188.0 / 347.0;
// The outline's width to the square's side: a drawn mark, not a hairline.
constexpr double outlineShare = 0.075;

QFont scaled(const QFont& font, double scale)
{
    QFont smaller = font;
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead,
    // rounded down but kept at 1 or more because Qt rejects a pixel size of 0.
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(font.pointSizeF() * scale);
    else
        smaller.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    return smaller;
}

} // namespace

double naturalWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

FittedLine fitLine(const QString& text, const QFont& font, double width, double minimumScale)
{
    const double natural = naturalWidth(text, font);
    if (natural <= width)
        return {font, text, natural};
    // Glyphs do not shrink in proportion to the font's size: smaller steps
    // until the text fits or the least scale is reached.
    constexpr double step = 0.01;
    // Starts at the proportional guess. A text 110 wide in a width of 100 is tried at about 0.909,
    // then 0.899 and so on while above the least scale. A text 200 wide would need 0.5, so the
    // loop is skipped and the least scale is used. The natural width is above zero here unless the
    // given width is negative, which also ends at the least scale.
    for (double scale = std::max(minimumScale, width / natural); scale > minimumScale; scale -= step) {
        const QFont smaller = scaled(font, scale);
        const double shrunk = naturalWidth(text, smaller);
        if (shrunk <= width)
            return {smaller, text, shrunk};
    }
    const QFont smallest = scaled(font, minimumScale);
    const double shrunk = naturalWidth(text, smallest);
    if (shrunk <= width)
        return {smallest, text, shrunk};
    const QString cut = QFontMetricsF(smallest).elidedText(text, Qt::ElideRight, std::max(0.0, width));
    return {smallest, cut, naturalWidth(cut, smallest)};
}

void paintCapsule(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    // The half-unit inset keeps an edge one unit wide, centred on the path, inside the rectangle.
    GlassPanel::paint(painter, GlassPanel::capsule(rect.adjusted(0.5, 0.5, -0.5, -0.5)), colorSchemeOf(palette));
}

void paintEmptyBottle(QPainter& painter, const QRectF& square, const QColor& ink)
{
    const double side = std::min(square.width(), square.height());
    const double line = side * outlineShare;
    // Half the stroke falls outside the path at each end, so the height gives up one whole stroke.
    // For a side of 20 the stroke is 1.5, the bottle 18.5 high and about 10 wide.
    const double height = side - line;
    const double width = height * bottleProportion;
    const QRectF bottle(square.center().x() - width / 2, square.center().y() - height / 2, width, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(NoltBottleShape::path(bottle));
    painter.restore();
}

void paintLine(QPainter& painter, const FittedLine& line, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setFont(line.font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
    painter.restore();
}

} // namespace vosk::AllowanceBarDrawing
