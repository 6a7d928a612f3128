/*
 * Paints a ready-made code image on a white rounded card. The widget's fixed size and the code's
 * place derive from the same side and padding, so the margin is equal on all four sides.
 */
#include "Screens/OtherPlatform/QRCodeBadge.h"

#include <QPainter>
#include <QPainterPath>

namespace vosk {

QRCodeBadge::QRCodeBadge(QImage code, QWidget* parent)
    : QWidget(parent)
    , m_code(std::move(code))
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("QR code for Tarnwick on the App Store"));
}

QRect QRCodeBadge::codeRect()
{
    return {padding, padding, codeSide, codeSide};
}

QSize QRCodeBadge::sizeHint() const
{
    return {codeSide + 2 * padding, codeSide + 2 * padding};
}

void QRCodeBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, Qt::white);
    // A 0.5-point line just inside the card's edge.
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.08);
    painter.setPen(QPen(outline, 0.5));
    // Moving in by half the pen's width keeps the whole stroke within the widget; centred on the
    // edge, its outer half would be clipped.
    const QRectF inner = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.drawRoundedRect(inner, cornerRadius - 0.25, cornerRadius - 0.25);

    // Nearest-neighbour: smoothing would blur the modules' edges into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(codeRect(), m_code);
}

} // namespace vosk
