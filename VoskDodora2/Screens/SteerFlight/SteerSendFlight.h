#pragma once

#include "Core/Application/DeferredWork.h"

#include "Screens/SteerFlight/FlightLabel.h"
#include "Screens/SteerFlight/FlightMotion.h"
#include "Screens/SteerFlight/FlightOutline.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class QTextEdit;

namespace vosk {

class TimedSpring;

// The flight of a steering message's text from the composer into its new
// bubble in the transcript, one per chat screen. A send lays a copy of the
// text and a bubble outline over the window where the composer shows the
// text, and hides the message's bubble; once the bubble has reported where
// it is laid out (and stayed there for a moment) the copy flies onto it on a
// spring, follows it if it moves, and fades out as the bubble fades in.
// Frames are in the coordinates of the window that holds the composer.
// Main thread only.
class SteerSendFlight final : public QObject {
    Q_OBJECT

public:
    enum class State {
        // No bubble hidden, nothing on the window.
        idle,
        // The copy sits over the composer until the bubble reports its place.
        waiting,
        // The copy moves onto the bubble.
        flying,
    };

    // Runs the work once the delay has passed, on the main thread. The
    // flight checks itself whether the work is still wanted.
    using Schedule = DeferredWork::Schedule;

    static constexpr std::chrono::milliseconds fallbackDelay{1500};
    static constexpr std::chrono::milliseconds settleDelay{40};
    static constexpr std::chrono::milliseconds launchDuration{420};
    static constexpr double launchDampingRatio = 0.68;
    static constexpr std::chrono::milliseconds retargetDuration{300};
    static constexpr double retargetDampingRatio = 0.86;
    static constexpr std::chrono::milliseconds fadeDuration = FlightMotion::fadeDuration;
    static constexpr double fadeScale = FlightMotion::fadeScale;
    static constexpr double outlineGrowth = FlightMotion::outlineGrowth;
    static constexpr double landedTextInsetX = FlightMotion::landedTextInsetX;
    static constexpr double landedTextInsetY = FlightMotion::landedTextInsetY;

    // Without a schedule the delays run on Qt's timers.
    explicit SteerSendFlight(QObject* parent = nullptr, Schedule schedule = {});
    // Takes any copy it still holds off the window, so no stray text stays
    // over the composer once the chat screen is gone.
    ~SteerSendFlight() override;

    // Ends any flight at once, then starts one for the text (trimmed) typed
    // in the text view, hiding the bubble of the message with that id. Starts
    // none for an empty text or a text view that is not on screen or has no
    // usable size.
    void send(const QString& text, const QUuid& id, QTextEdit* textView);
    // Where the bubble of the message with that id is now laid out.
    void bubbleFrameChanged(const QUuid& id, const QRectF& frame);
    bool isHidden(const QUuid& id) const { return m_hiddenSteerID == id; }
    std::optional<QUuid> hiddenSteerID() const { return m_hiddenSteerID; }

    State state() const;
    FlightLabel* label() const { return m_label; }
    FlightOutline* outline() const { return m_outline; }
    QRectF destination() const { return m_destination; }
    QRectF flightDestination() const { return m_flightDestination; }

signals:
    // The hidden id changed; a bubble shown again fades in when animated.
    void hiddenSteerIDChanged(bool animated);

private:
    void after(std::chrono::milliseconds delay, std::function<void()> work);
    void finish(bool fade);
    void scheduleLaunch();
    void fly(const QRectF& target, std::chrono::milliseconds duration, double dampingRatio);
    void retarget();
    void land(const TimedSpring* animator);
    void stopAnimator();
    void setHiddenSteerID(std::optional<QUuid> id, bool animated);

    Schedule m_schedule;
    std::optional<QUuid> m_hiddenSteerID;
    QPointer<FlightLabel> m_label;
    QPointer<FlightOutline> m_outline;
    QPointer<TimedSpring> m_animator;
    QRectF m_destination;
    QRectF m_flightDestination;
    qint64 m_generation = 0;
    qint64 m_destinationRevision = 0;
};

} // namespace vosk
