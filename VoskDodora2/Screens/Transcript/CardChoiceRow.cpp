/*
 * Lays out and paints a button with a mark on the left and a wrapping label on the right. The
 * label is a child widget that draws its own text, while the capsule, the tint and the mark are
 * painted here. Sizes start from indicatorSize(), which follows the font, and heightForWidth() and
 * layOut() must take the same paddings off the width, or the text would not fit the height asked
 * for. A click does not change the chosen state; setSelected() does.
 */
#include "Screens/Transcript/CardChoiceRow.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vosk {
namespace {

constexpr int rowPaddingX = 12;
constexpr int rowPaddingY = 10;
constexpr int rowSpacing = 10;
constexpr double ringWidth = 2;

} // namespace

CardChoiceRow::CardChoiceRow(const QString& title, bool isSelected, ChoiceStyle style, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(new QLabel(this))
    , m_isSelected(isSelected)
    , m_style(style)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(title);
    setAccessibleName(title);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setText(title);
    m_title->setFont(TextStyles::font(TextStyle::Body, font()));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The accent is read anew at each paint, so a repaint is enough to pick up a new flavour.
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
    layOut();
}

QString CardChoiceRow::title() const
{
    return m_title->text();
}

void CardChoiceRow::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

double CardChoiceRow::indicatorSize() const
{
    const QFont body = TextStyles::font(TextStyle::Body, font());
    // pixelSize() is -1 for a font set in points, so the size is then converted: 12 points at 96
    // dpi are 16 pixels, which makes the mark 20 * 16 / 17, about 18.8.
    const double bodyPixels = body.pixelSize() > 0 ? body.pixelSize() : body.pointSizeF() * logicalDpiY() / 72.0;
    return standardIndicatorSize * bodyPixels / standardBodyPixels;
}

int CardChoiceRow::indicatorSide() const
{
    // Layout works in whole pixels, so a mark of 18.8 reserves 19 and the text never starts inside
    // it.
    return static_cast<int>(std::ceil(indicatorSize()));
}

QRectF CardChoiceRow::indicatorRect() const
{
    const double side = indicatorSize();
    // The fraction lost to rounding up is split evenly, which centres the mark in its reserved
    // column.
    return {rowPaddingX + (indicatorSide() - side) / 2, (height() - side) / 2, side, side};
}

QColor CardChoiceRow::accentColor() const
{
    return NoltTint::shared().tintColor(palette());
}

int CardChoiceRow::heightForWidth(int width) const
{
    // With a width of 300 and a mark column of 19 the text gets 300 - 24 - 19 - 10 = 247, the same
    // as in layOut(). The lower bound of 1 keeps the width positive in a very narrow row.
    const int textWidth = std::max(1, width - 2 * rowPaddingX - indicatorSide() - rowSpacing);
    return 2 * rowPaddingY + std::max(indicatorSide(), m_title->heightForWidth(textWidth));
}

QSize CardChoiceRow::sizeHint() const
{
    const QSize text = m_title->sizeHint();
    const int width = 2 * rowPaddingX + indicatorSide() + rowSpacing + text.width();
    return {width, heightForWidth(width)};
}

QSize CardChoiceRow::minimumSizeHint() const
{
    return {2 * rowPaddingX + indicatorSide() + rowSpacing, 2 * rowPaddingY + indicatorSide()};
}

void CardChoiceRow::layOut()
{
    const int left = rowPaddingX + indicatorSide() + rowSpacing;
    const int textWidth = std::max(1, width() - left - rowPaddingX);
    const int textHeight = m_title->heightForWidth(textWidth);
    m_title->setGeometry(left, (height() - textHeight) / 2, textWidth, textHeight);
}

void CardChoiceRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    layOut();
}

void CardChoiceRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The title has a font of its own, so it must be derived again from the row's new one. The
        // mark grows with it, which changes both the size hints and the text's left edge.
        m_title->setFont(TextStyles::font(TextStyle::Body, font()));
        updateGeometry();
        layOut();
    }
    QAbstractButton::changeEvent(event);
}

bool CardChoiceRow::hitButton(const QPoint& position) const
{
    // The button asks this for mouse presses; the corners of the rectangle outside the capsule do
    // not count as a hit.
    return GlassPanel::capsule(QRectF(rect())).contains(QPointF(position));
}

void CardChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = colorSchemeOf(palette());
    // Half a pixel inside the widget, so that an edge stroked along the path would not be clipped.
    const QPainterPath capsule = GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    GlassPanel::paint(painter, capsule, scheme, isDown());
    if (m_isSelected) {
        // The tint goes over the glass and under the mark, so the mark keeps its full colour.
        QColor tint = accentColor();
        tint.setAlphaF(selectedTintOpacity);
        painter.fillPath(capsule, tint);
    }
    paintIndicator(painter);
}

void CardChoiceRow::paintIndicator(QPainter& painter) const
{
    const QRectF mark = indicatorRect();
    const QColor accent = accentColor();
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    // A radio mark is a ready symbol in both states; the checkbox below is a drawn ring, filled
    // when chosen, with a checkmark on top.
    if (m_style == ChoiceStyle::radio) {
        const QString symbol = m_isSelected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
        SystemSymbols::icon(symbol, m_isSelected ? accent : secondary).paint(&painter, mark.toAlignedRect());
        return;
    }
    painter.save();
    if (m_isSelected)
        painter.setBrush(accent);
    else
        painter.setBrush(Qt::NoBrush);
    // The border lies inside the circle's edge.
    const double inset = ringWidth / 2;
    painter.setPen(QPen(m_isSelected ? accent : secondary, ringWidth));
    painter.drawEllipse(mark.adjusted(inset, inset, -inset, -inset));
    painter.restore();
    if (!m_isSelected)
        return;
    // A mark of 20 gets a checkmark of 13.4, centred.
    const double checkSide = mark.width() * checkmarkShare;
    const QRectF check(mark.center() - QPointF(checkSide / 2, checkSide / 2), QSizeF(checkSide, checkSide));
    const QColor foreground = NoltFlavors::accentForeground(colorSchemeOf(palette()), NoltTint::shared().flavor());
    SystemSymbols::icon(QStringLiteral("checkmark"), foreground).paint(&painter, check.toAlignedRect());
}

} // namespace vosk
