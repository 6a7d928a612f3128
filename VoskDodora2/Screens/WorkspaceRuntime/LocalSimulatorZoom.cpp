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

LocalSimulatorZoom::LocalSimulatorZoom(QWidget* widget)
    : QGraphicsEffect(widget)
    , m_spring(new TimedSpring(arrivalTime, 1.0, this))
{
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setShare(value.toDouble()); });
    QPointer<QWidget> zoomed(widget);
    connect(m_spring, &QAbstractAnimation::finished, this, [zoomed] {
        if (zoomed)
            zoomed->setGraphicsEffect(nullptr);
    });
}

LocalSimulatorZoom* LocalSimulatorZoom::arrive(QWidget* widget)
{
    auto* zoom = new LocalSimulatorZoom(widget);
    widget->setGraphicsEffect(zoom);
    zoom->m_spring->start();
    return zoom;
}

void LocalSimulatorZoom::setShare(double share)
{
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
    return m_spring->state() == QAbstractAnimation::Running;
}

void LocalSimulatorZoom::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
    const QPointF centre = QRectF(offset, picture.deviceIndependentSize()).center();
    painter->save();
    painter->setOpacity(painter->opacity() * m_share);
    painter->translate(centre);
    painter->scale(scale(), scale());
    painter->translate(-centre);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace vosk
