/*
 * Handles the geometry, tilt and remove button shared by attachment items, while subclasses supply
 * the body's size and drawing. All sizes derive from bodySize(): layoutSize() adds the button's
 * corner, and sizeHint() adds the bleed on each side. Only the body is painted through the
 * rotation; the remove button is a child widget and stays upright above it. A resize puts the
 * button in place, and a subclass whose body size changes must call placeRemoveButton() itself.
 */
#include "Screens/Transcript/TiltedAttachmentItem.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vosk {

namespace {

// A round button with a white cross on a dark disc and a soft shadow; only
// the disc's circle takes clicks.
class RemoveButton final : public QAbstractButton {
public:
    RemoveButton(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setAccessibleName(label);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        resize(TiltedAttachmentItem::removeButtonSide, TiltedAttachmentItem::removeButtonSide);
    }

    QSize sizeHint() const override
    {
        return {TiltedAttachmentItem::removeButtonSide, TiltedAttachmentItem::removeButtonSide};
    }

protected:
    bool hitButton(const QPoint& position) const override
    {
        const QPointF centre = QRectF(rect()).center();
        const QPointF away = QPointF(position) - centre;
        // The clickable circle spans the whole button, a radius of 15 for the side of 30, and so
        // is wider than the painted disc of radius 9.
        return std::hypot(away.x(), away.y()) <= width() / 2.0;
    }

    void paintEvent(QPaintEvent*) override
    {
        // The symbol at 18 points: a disc of that size with a cross inside.
        constexpr double disc = 18;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const QRectF circle(centre - QPointF(disc / 2, disc / 2), QSizeF(disc, disc));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.3 * 255 * 0.5)));
        // The shadow is a fainter disc, 20 wide against 18 and moved down by 1, so it shows mostly
        // below. It must be drawn before the disc that covers its middle.
        painter.drawEllipse(circle.translated(0, 1).adjusted(-1, -1, 1, 1));
        painter.setBrush(QColor(0, 0, 0, int(0.6 * 255)));
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        const double arm = disc * 0.18;
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }
};

} // namespace

TiltedAttachmentItem::TiltedAttachmentItem(bool isEditable, std::function<void()> onRemove, double rotationAngle,
                                           const QString& removeLabel, QWidget* parent)
    : QWidget(parent), m_isEditable(isEditable), m_rotationAngle(rotationAngle)
{
    // A mark of the transcript: it does not take part in keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // An empty callback gives no button, since calling an empty std::function throws. The button
    // is not placed here: that needs bodySize(), which is still pure virtual while this
    // constructor runs.
    if (isEditable && onRemove) {
        m_removeButton = new RemoveButton(removeLabel, this);
        connect(m_removeButton, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    }
}

QSize TiltedAttachmentItem::layoutSize() const
{
    // Fractional body sizes round up so the room never cuts the body. An editable body of 79.5 by
    // 60 takes 90 by 70, with the corner's 10 added once to each dimension.
    const QSizeF body = bodySize();
    const int corner = m_isEditable ? editableCornerPadding : 0;
    return {int(std::ceil(body.width())) + corner, int(std::ceil(body.height())) + corner};
}

QRectF TiltedAttachmentItem::bodyRect() const
{
    const int corner = m_isEditable ? editableCornerPadding : 0;
    // The corner's room lies above and to the right of the body, so only the top is moved down;
    // the left edge stays at the bleed.
    return {QPointF(bleed, bleed + corner), bodySize()};
}

QSize TiltedAttachmentItem::sizeHint() const
{
    return layoutSize() + QSize(2 * bleed, 2 * bleed);
}

void TiltedAttachmentItem::placeRemoveButton()
{
    if (m_removeButton)
        m_removeButton->move(bleed + layoutSize().width() - removeButtonSide, bleed);
}

void TiltedAttachmentItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF body = bodyRect();
    // Moving the origin to the body's centre and back makes the rotation turn about that centre,
    // not about the widget's corner.
    painter.translate(body.center());
    painter.rotate(m_rotationAngle);
    painter.translate(-body.center());
    paintBody(painter, body);
}

void TiltedAttachmentItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRemoveButton();
}

} // namespace vosk
