#pragma once

#include "Screens/Transcript/SteerBubble.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace vosk {

class SteerSendFlight;

// The transcript's bubble of a steering message not yet delivered: it tells
// the flight where it is laid out and stays invisible while the flight holds
// it hidden, fading in when the flight lets it go.
class FlightTargetSteerBubble final : public QWidget {
    Q_OBJECT

public:
    FlightTargetSteerBubble(SteerBubble::Item item, SteerSendFlight* flight, QWidget* parent = nullptr);

    SteerBubble* bubble() const { return m_bubble; }
    // How opaque the bubble is drawn now.
    double opacity() const;

private:
    void followFlight(bool animated);

    QPointer<SteerSendFlight> m_flight;
    SteerBubble* m_bubble;
    QGraphicsOpacityEffect* m_opacity;
    QPointer<QVariantAnimation> m_reveal;
};

} // namespace vosk
