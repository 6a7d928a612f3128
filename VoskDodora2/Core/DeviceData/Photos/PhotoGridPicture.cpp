/*
 * Paints a numbered grid of pictures and encodes it as JPEG. render goes through the entries in
 * order, places each by its index and the layout's columns, and draws the cell, then the picture,
 * then the badge, so the number stays on top. draw encodes what render returns. The layout needs a
 * cell for each entry: what falls below its last row lies outside the canvas and is not seen.
 */
#include "Core/DeviceData/Photos/PhotoGridPicture.h"

#include "Core/DeviceData/Photos/PhotoEncoder.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace vosk::PhotoGridPicture {

namespace {

constexpr double gridQuality = 0.85;
constexpr int badgeInset = 6;
constexpr int badgeTextLeft = 7;
constexpr int badgeTextTop = 3;
constexpr int badgeCornerRadius = 6;
constexpr int badgeFontPixels = 22;

const QColor cellColour = QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1.0f);
const QColor badgeColour = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.75f);

// Every digit as wide as every other, so the badges of a grid line up.
QFont badgeFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(badgeFontPixels);
    return font;
}

// The picture scaled to fit the cell (small ones enlarged) and centred in it.
QRectF fittedRect(const QImage& picture, const QRectF& cell)
{
    // The smaller ratio keeps the whole picture inside the cell. A 530 x 265 picture in a cell of
    // 265 gets scale 0.5, becoming 265 x 132.5 with 66.25 pixels free above and below. The picture
    // must not be null, or this divides by zero.
    const double scale = std::min(cell.width() / picture.width(), cell.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    return QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void drawBadge(QPainter& painter, const QPoint& cellOrigin, int number)
{
    const QString text = QString::number(number);
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    // 14 and 6 are twice badgeTextLeft and badgeTextTop, the same margin on both sides of the
    // text; they must change together with those constants.
    const QRect badge(cellOrigin + QPoint(badgeInset, badgeInset), QSize(textWidth + 14, textHeight + 6));
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(badge, badgeCornerRadius, badgeCornerRadius);
    painter.fillPath(shape, badgeColour);
    painter.setPen(Qt::white);
    const QRect textBox(badge.topLeft() + QPoint(badgeTextLeft, badgeTextTop), QSize(textWidth, textHeight));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

QImage render(const std::vector<std::optional<QImage>>& pictures, int firstNumber, const PhotoGridLayout& layout)
{
    QImage canvas(layout.pictureWidth(), layout.pictureHeight(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(badgeFont());
    // From one cell's left edge to the next, gap included.
    const int step = layout.side + PhotoGridLayout::gap;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        // With 4 columns, index 6 lands in column 2 of row 1, the third cell of the second row.
        const int column = static_cast<int>(index) % layout.columns;
        const int row = static_cast<int>(index) / layout.columns;
        const QPoint origin(step * column, step * row);
        const QRect cell(origin, QSize(layout.side, layout.side));
        painter.fillRect(cell, cellColour);
        const std::optional<QImage>& picture = pictures[index];
        // An entry without a picture still gets its cell and number, so the numbers keep matching
        // the positions in the list. The null check also guards the division in fittedRect.
        if (picture && !picture->isNull())
            painter.drawImage(fittedRect(*picture, cell), *picture);
        drawBadge(painter, origin, firstNumber + static_cast<int>(index));
    }
    // The painter has to finish before the canvas it paints on is handed out.
    painter.end();
    return canvas;
}

QByteArray draw(const std::vector<std::optional<QImage>>& pictures, int firstNumber, const PhotoGridLayout& layout)
{
    // A failed encoding, such as that of a null canvas, gives empty bytes and no exception.
    return PhotoEncoder::encodeImage(render(pictures, firstNumber, layout), PhotoFileFormat::jpeg, gridQuality)
        .value_or(QByteArray());
}

} // namespace vosk::PhotoGridPicture
