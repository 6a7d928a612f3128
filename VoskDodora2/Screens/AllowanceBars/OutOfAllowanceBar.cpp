/*
 * Draws a capsule with a bottle mark, a title and an optional refill text, all measured from the
 * widget's present size and the subheadline font. Nothing is cached: painting asks parts() for the
 * rectangles, and shownTitle() calls it again to fit the title to the same width. The sums in
 * sizeHint() and parts() mirror each other, so a change of padding or spacing must be made in
 * both.
 */
#include "Screens/AllowanceBars/OutOfAllowanceBar.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {

using AllowanceBarDrawing::markSide;

OutOfAllowanceBar::OutOfAllowanceBar(QString title, std::optional<QString> refillTime, QString message,
                                     QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_refillTime(std::move(refillTime))
    , m_message(std::move(message))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(maximumBarWidth);
    setAccessibleName(m_message);
}

// Empty when the time is unknown; parts(), sizeHint() and paintEvent() each test this, so the
// three agree on whether the refill text takes room.
std::optional<QString> OutOfAllowanceBar::refillText() const
{
    if (!m_refillTime)
        return std::nullopt;
    return tr("Refills ") + *m_refillTime;
}

QFont OutOfAllowanceBar::textFont() const
{
    return TextStyles::font(TextStyle::Subheadline);
}

// Lays out from both ends inward: the mark from the left, the refill text from the right, and the
// title gets what remains. Everything is centred on half the height.
OutOfAllowanceBar::Parts OutOfAllowanceBar::parts() const
{
    const QFont font = textFont();
    const double lineHeight = QFontMetricsF(font).height();
    const double middle = height() / 2.0;
    Parts parts;
    parts.mark = QRectF(paddingX, middle - markSide / 2.0, markSide, markSide);
    // The spacer after the title takes the room left, at least its least gap.
    double titleEnd = width() - paddingX - spacing - minimumGap;
    if (const std::optional<QString> refill = refillText()) {
        const double refillWidth = std::ceil(AllowanceBarDrawing::naturalWidth(*refill, font));
        parts.refill = QRectF(width() - paddingX - refillWidth, middle - lineHeight / 2, refillWidth, lineHeight);
        // Two spacings and the gap lie between title and refill. At width 400 with a refill 90
        // wide, the refill starts at 400 - 16 - 90 = 294 and the title ends at 294 - 16 - 8 = 270.
        titleEnd = parts.refill.left() - 2 * spacing - minimumGap;
    }
    const double titleStart = parts.mark.right() + spacing;
    // On a narrow bar the title's end can fall before its start; the clamp then gives a width of
    // zero instead of a negative one.
    parts.title = QRectF(titleStart, middle - lineHeight / 2, std::max(0.0, titleEnd - titleStart), lineHeight);
    return parts;
}

AllowanceBarDrawing::FittedLine OutOfAllowanceBar::shownTitle() const
{
    return AllowanceBarDrawing::fitLine(m_title, textFont(), parts().title.width());
}

QSize OutOfAllowanceBar::sizeHint() const
{
    const QFont font = textFont();
    double width = paddingX + markSide + spacing + AllowanceBarDrawing::naturalWidth(m_title, font) + spacing
        + minimumGap + paddingX;
    if (const std::optional<QString> refill = refillText())
        width += spacing + std::ceil(AllowanceBarDrawing::naturalWidth(*refill, font));
    const double height = std::max<double>(minimumBarHeight, QFontMetricsF(font).height());
    // The width is rounded up so the title isn't cut for a fraction of a pixel, then capped; a
    // longer title is fitted to its rectangle when drawn.
    return {std::min(maximumBarWidth, int(std::ceil(width))), int(std::ceil(height))};
}

QSize OutOfAllowanceBar::minimumSizeHint() const
{
    // Leaves room for the mark and its padding alone, so a long title never forces its parent
    // wider.
    return {paddingX + markSide + paddingX, sizeHint().height()};
}

void OutOfAllowanceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AllowanceBarDrawing::paintCapsule(painter, QRectF(rect()), palette());
    const Parts at = parts();
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    AllowanceBarDrawing::paintEmptyBottle(painter, at.mark, secondary);
    const AllowanceBarDrawing::FittedLine title = shownTitle();
    AllowanceBarDrawing::paintLine(painter, title, at.title, palette().color(QPalette::WindowText));
    if (const std::optional<QString> refill = refillText()) {
        const AllowanceBarDrawing::FittedLine line{textFont(), *refill, at.refill.width()};
        AllowanceBarDrawing::paintLine(painter, line, at.refill, secondary);
    }
}

void OutOfAllowanceBar::changeEvent(QEvent* event)
{
    // The sizes come from font metrics, so a new font needs a new layout, while new colours need
    // just a repaint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vosk
