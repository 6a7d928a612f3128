/*
 * Paints a square code on a white card in a widget of fixed size. The size comes from the code's
 * side plus the padding, and codeRect places the image by the same numbers, which keeps the margin
 * equal on all sides.
 */
#include "Views/Controls/QRCodeBadge.h"

#include <QPainter>
#include <QPainterPath>

namespace vosk {

QRCodeBadge::QRCodeBadge(QImage code, int codeSide, const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , m_code(std::move(code))
    , m_codeSide(codeSide)
{
    // Relies on m_codeSide being set already; a side of 160 gives a card of 180.
    setFixedSize(sizeHint());
    setAccessibleName(accessibleName);
}

QRect QRCodeBadge::codeRect() const
{
    return {padding, padding, m_codeSide, m_codeSide};
}

QSize QRCodeBadge::sizeHint() const
{
    return {m_codeSide + 2 * padding, m_codeSide + 2 * padding};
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
    // Insetting by half the pen's width puts the stroke's outer edge on the card's edge, and the
    // radius shrinks alike to stay parallel.
    const QRectF inner = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.drawRoundedRect(inner, cornerRadius - 0.25, cornerRadius - 0.25);

    // Nearest-neighbour: smoothing would blur the modules' edges into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(codeRect(), m_code);
}

} // namespace vosk
