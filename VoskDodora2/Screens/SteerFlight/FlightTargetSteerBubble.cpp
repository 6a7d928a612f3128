/*
 * Wraps a steering bubble in an opacity effect and keeps that opacity in step with the flight. The
 * bubble's laid-out frames go out to the flight through a callback, and the flight's signals come
 * back to followFlight(), which sets the opacity at once or starts a fade-in.
 */
#include "Screens/SteerFlight/FlightTargetSteerBubble.h"

#include "Screens/SteerFlight/SteerSendFlight.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vosk {

FlightTargetSteerBubble::FlightTargetSteerBubble(SteerBubble::Item item, SteerSendFlight* flight, QWidget* parent)
    : QWidget(parent)
    , m_flight(flight)
{
    // Taken before the item is moved into the bubble, since the callback needs the id later.
    const QUuid id = item.steer.id;
    QPointer<SteerSendFlight> reported = flight;
    m_bubble = new SteerBubble(std::move(item), [reported, id](const QRectF& frame) {
        if (reported)
            reported->bubbleFrameChanged(id, frame);
    });
    m_opacity = new QGraphicsOpacityEffect(m_bubble);
    m_bubble->setGraphicsEffect(m_opacity);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bubble);
    if (flight != nullptr) {
        connect(flight, &SteerSendFlight::hiddenSteerIDChanged, this, &FlightTargetSteerBubble::followFlight);
        // A flight that is gone hides nothing.
        connect(flight, &QObject::destroyed, this, [this] { followFlight(false); });
    }
    followFlight(false);
}

double FlightTargetSteerBubble::opacity() const
{
    return m_opacity->opacity();
}

void FlightTargetSteerBubble::followFlight(bool animated)
{
    // When the flight is destroyed, its QPointer is cleared before destroyed() is emitted, so this
    // yields false and the bubble shows.
    const bool hidden = m_flight && m_flight->isHidden(m_bubble->item().steer.id);
    const double target = hidden ? 0 : 1;
    // A fade still running would go on writing its own opacity over the new target.
    delete m_reveal.data();
    // Hiding is immediate; a fade runs just for the way back to 1.
    if (!animated || hidden || m_opacity->opacity() == target) {
        m_opacity->setOpacity(target);
        return;
    }
    auto* reveal = new QVariantAnimation(this);
    reveal->setDuration(static_cast<int>(SteerSendFlight::fadeDuration.count()));
    reveal->setEasingCurve(QEasingCurve::OutCubic);
    reveal->setStartValue(m_opacity->opacity());
    reveal->setEndValue(target);
    connect(reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_opacity->setOpacity(value.toDouble()); });
    m_reveal = reveal;
    reveal->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vosk
