/*
 * Paints the shutter by hand as two concentric shapes around the widget's centre, whatever its
 * size; clicking and pressing come from QAbstractButton.
 */
#include "Screens/Camera/CameraShutterButton.h"

#include <QPainter>

namespace vosk {

namespace {

constexpr double shutterDiscDiameter = 72;
constexpr double shutterRingDiameter = 62;
// The pen straddles the ring's radius of 31, so it covers 30 to 32 and leaves 4 of white outside
// it.
constexpr double ringWidth = 2;
constexpr double ringOpacity = 0.7;

} // namespace

CameraShutterButton::CameraShutterButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // The button has no text, so a screen reader needs this name.
    setAccessibleName(QStringLiteral("Take photo"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CameraShutterButton::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

QSize CameraShutterButton::sizeHint() const
{
    return {static_cast<int>(shutterDiscDiameter), static_cast<int>(shutterDiscDiameter)};
}

void CameraShutterButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This multiplies with the ring's own alpha: at 0.5 the ring is drawn at 0.35.
    painter.setOpacity(m_opacity);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, shutterDiscDiameter / 2, shutterDiscDiameter / 2);
    QColor ring(Qt::black);
    ring.setAlphaF(ringOpacity);
    painter.setPen(QPen(ring, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, shutterRingDiameter / 2, shutterRingDiameter / 2);
}

} // namespace vosk
