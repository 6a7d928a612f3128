/*
 * Measures and paints a card that holds a symbol and a one-line name. The natural size comes from
 * the name's font metrics; the size hints add the bleed on both sides and, when editable, the
 * corner allowance, and bodySize takes the same amounts off the widget's present width. The name
 * is then cut to what that width leaves, so the sums have to change together.
 */
#include "Screens/Transcript/DocumentChipView.h"

#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/AttachmentNames.h"
#include "Screens/Transcript/BlurredShadow.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vosk {

DocumentChipView::DocumentChipView(QString displayName, bool isEditable, std::function<void()> onRemove,
                                   double rotationAngle, QWidget* parent)
    : TiltedAttachmentItem(isEditable, std::move(onRemove), rotationAngle, tr("Remove document"), parent),
      m_displayName(std::move(displayName))
{
    // The hint depends on the name and on isEditable, so this waits until both are set; the button
    // is placed once the widget has its size.
    resize(sizeHint());
    placeRemoveButton();
}

QString DocumentChipView::symbolName() const
{
    return AttachmentNames::documentSymbolName(m_displayName);
}

// Starts from the application's font, not the widget's. Measuring and drawing both call this, so
// the widths agree.
QFont DocumentChipView::nameFont() const
{
    QFont font = QApplication::font();
    font.setPointSizeF(isEditable() ? 11 : 13);
    return font;
}

double DocumentChipView::symbolSide() const
{
    return isEditable() ? 18 : 24;
}

QSizeF DocumentChipView::padding() const
{
    return isEditable() ? QSizeF(10, 8) : QSizeF(14, 12);
}

// An editable chip with a name 50.3 wide gives 2 * 10 + 18 + 6 + 51 = 95.
double DocumentChipView::naturalBodyWidth() const
{
    const double name = std::ceil(QFontMetricsF(nameFont()).horizontalAdvance(m_displayName));
    return 2 * padding().width() + symbolSide() + spacing + name;
}

QSizeF DocumentChipView::naturalBodySize() const
{
    // The taller of symbol and text line sets the height: editable with a line of 14 gives 18 + 2
    // * 8 = 34.
    const double line = std::ceil(QFontMetricsF(nameFont()).height());
    return {naturalBodyWidth(), std::max(symbolSide(), line) + 2 * padding().height()};
}

QSize DocumentChipView::sizeHint() const
{
    const int corner = isEditable() ? editableCornerPadding : 0;
    const QSizeF body = naturalBodySize();
    return {int(std::ceil(body.width())) + corner + 2 * bleed, int(std::ceil(body.height())) + corner + 2 * bleed};
}

QSizeF DocumentChipView::bodySize() const
{
    QSizeF body = naturalBodySize();
    // Given less than the whole name needs, the body narrows and the name is cut.
    const int corner = isEditable() ? editableCornerPadding : 0;
    const double offered = width() - 2 * bleed - corner;
    // The floor keeps the paddings, symbol and gap, 44 when editable and 58 otherwise, so the
    // name's room never goes below zero. The height stays natural.
    if (offered < body.width())
        body.setWidth(std::max(2 * padding().width() + symbolSide() + spacing, offered));
    return body;
}

QSize DocumentChipView::minimumSizeHint() const
{
    const int corner = isEditable() ? editableCornerPadding : 0;
    // Leaves room for a name cut to one letter on either side of the ellipsis.
    const double shortest = 2 * padding().width() + symbolSide() + spacing
                            + QFontMetricsF(nameFont()).horizontalAdvance(QStringLiteral("a…z"));
    return {int(std::ceil(shortest)) + corner + 2 * bleed, sizeHint().height()};
}

QString DocumentChipView::shownName() const
{
    // At the natural width this is the name's advance rounded up, so the name stays whole.
    const double room = bodySize().width() - 2 * padding().width() - symbolSide() - spacing;
    return QFontMetricsF(nameFont()).elidedText(m_displayName, Qt::ElideMiddle, room);
}

void DocumentChipView::paintBody(QPainter& painter, const QRectF& body)
{
    const QColor primary = palette().color(QPalette::WindowText);
    const QPainterPath outline = ContinuousRoundedRect::path(body, cornerRadius);
    // Set before the shadow, so the opacity covers it along with the fill, outline, symbol and
    // name.
    painter.setOpacity(bodyOpacity());
    BlurredShadow::paint(painter, body, cornerRadius, 0.10, 4, QPointF(1, 2));
    QColor fill = primary;
    fill.setAlphaF(0.06f);
    painter.fillPath(outline, fill);
    QColor stroke = primary;
    stroke.setAlphaF(0.10f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inwards, with the radius reduced to match, so the stroke stays within
    // the body.
    painter.drawPath(ContinuousRoundedRect::path(body.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));

    const QRectF content = body.adjusted(padding().width(), padding().height(), -padding().width(),
                                         -padding().height());
    const double side = symbolSide();
    const QRectF symbolRect(content.left(), content.center().y() - side / 2, side, side);
    const QPixmap symbol = SystemSymbols::icon(symbolName(), palette().color(QPalette::PlaceholderText))
                               .pixmap(QSize(int(side), int(side)), devicePixelRatioF());
    // The pixmap may hold more pixels than its logical side on a dense screen, so its whole pixel
    // rectangle is mapped onto symbolRect.
    painter.drawPixmap(symbolRect, symbol, QRectF(symbol.rect()));

    painter.setFont(nameFont());
    painter.setPen(primary);
    const QRectF nameRect(symbolRect.right() + spacing, content.top(), content.right() - symbolRect.right() - spacing,
                          content.height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName());
}

void DocumentChipView::changeEvent(QEvent* event)
{
    TiltedAttachmentItem::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
}

} // namespace vosk
