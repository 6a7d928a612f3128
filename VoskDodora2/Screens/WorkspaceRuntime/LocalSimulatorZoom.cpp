/*
 * Fades and scales a widget about its centre while a spring runs one share between 0 and 1. arrive
 * and leave install the effect and start the spring; each value goes through setShare, which asks
 * for a repaint, and draw reads the share for both opacity and scale.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorZoom.h"

#include "Views/Animation/TimedSpring.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace vosk {

namespace {

// A critically damped spring of 0.3 s response has settled to a thousandth after about 0.44 s.
constexpr std::chrono::milliseconds arrivalTime{440};

} // namespace

LocalSimulatorZoom::LocalSimulatorZoom(QWidget* widget, double from, double to)
    : QGraphicsEffect(widget)
    , m_share(from)
    , m_spring(new TimedSpring(arrivalTime, 1.0, this))
{
    m_spring->setStartValue(from);
    m_spring->setEndValue(to);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setShare(value.toDouble()); });
    // Only an arrival removes its effect at the end. After leaving, the effect stays at share 0,
    // so the widget remains invisible instead of springing back to full size.
    if (to < 1)
        return;
    QPointer<QWidget> zoomed(widget);
    connect(m_spring, &QAbstractAnimation::finished, this, [zoomed] {
        if (zoomed)
            zoomed->setGraphicsEffect(nullptr);
    });
}

LocalSimulatorZoom* LocalSimulatorZoom::start(QWidget* widget, double from, double to)
{
    auto* zoom = new LocalSimulatorZoom(widget, from, to);
    // The widget takes ownership of the effect and deletes the one it had, so a new zoom ends a
    // running one.
    widget->setGraphicsEffect(zoom);
    zoom->m_spring->start();
    return zoom;
}

LocalSimulatorZoom* LocalSimulatorZoom::arrive(QWidget* widget)
{
    return start(widget, 0, 1);
}

LocalSimulatorZoom* LocalSimulatorZoom::leave(QWidget* widget)
{
    return start(widget, 1, 0);
}

void LocalSimulatorZoom::setShare(double share)
{
    // Keeps the opacity valid and the scale between smallestScale and 1, whatever value comes in.
    share = std::clamp(share, 0.0, 1.0);
    if (share == m_share)
        return;
    m_share = share;
    update();
}

double LocalSimulatorZoom::scale() const
{
    return smallestScale + (1 - smallestScale) * m_share;
}

bool LocalSimulatorZoom::isArriving() const
{
    return m_spring->state() == QAbstractAnimation::Running && m_spring->endValue().toDouble() == 1;
}

void LocalSimulatorZoom::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
    const QPointF centre = QRectF(offset, picture.deviceIndependentSize()).center();
    painter->save();
    painter->setOpacity(painter->opacity() * m_share);
    // Moving the centre to the origin and back makes the scaling keep the middle in place; without
    // it the picture would shrink towards the painter's origin.
    painter->translate(centre);
    painter->scale(scale(), scale());
    painter->translate(-centre);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace vosk
