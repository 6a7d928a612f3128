#pragma once

#include "Core/Application/DeferredWork.h"
#include "Core/Browser/ChromeSpring.h"
#include "Core/Browser/FrameDriver.h"
#include "Core/Haptics/Haptics.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vosk {

// Dragging the browser's pull tab down onto a close target ends the chat's
// page. This model turns finger positions into the motion of a bubble that
// starts as the tab and becomes a round 60-point bubble, arms over the
// target, falls back into the tab or is swallowed by the target, taps the
// haptics, and runs the caller's drop action. Three springs (position, morph,
// presence) move per display frame. Points are in the overlay's space
// (origin at its top-left corner); the finger positions callers pass are in
// window coordinates. One model per workspace screen; GUI thread only.
//
// The observed values change only when they differ, each with its signal;
// those the views animate carry the spring to animate with (none: at once).
class BrowserDismissDrag final : public QObject {
    Q_OBJECT

public:
    enum class Phase {
        // Nothing is dragged; no bubble is drawn.
        idle,
        // The finger holds the bubble.
        dragging,
        // Let go away from the target: the bubble springs back into the tab.
        returning,
        // Let go over the armed target: the target swallows the bubble.
        dropping,
    };

    using DropAction = std::function<void()>;

    static constexpr ChromeSpring showSpring{0.38, 0.78};
    static constexpr ChromeSpring armSpring{0.26, 0.60};
    static constexpr ChromeSpring hideSpring{0.34, 0.90};
    static constexpr ChromeSpring popSpring{0.20, 0.55};

    // Closer than this to the target arms; farther than the second disarms;
    // between them the state holds, so a finger on the rim does not flicker.
    static constexpr double armingDistance = 78;
    static constexpr double disarmingDistance = 104;
    static constexpr double bubbleDiameter = 60;

    // The application's: frames from a precise timer, no haptics, Qt timers.
    explicit BrowserDismissDrag(QObject* parent = nullptr);
    BrowserDismissDrag(std::unique_ptr<FrameDriver> driver, Haptics& haptics, DeferredWork::Schedule schedule,
                       QObject* parent = nullptr);
    ~BrowserDismissDrag() override;

    Phase phase() const { return m_phase; }
    QPointF center() const { return m_center; }
    // 0: the tab's size and shape; 1: the round bubble (a spring may overshoot).
    double morph() const { return m_morph; }
    // 1: fully there; 0: swallowed.
    double presence() const { return m_presence; }
    bool isArmed() const { return m_isArmed; }
    bool isTargetShown() const { return m_isTargetShown; }
    // Completed drops; the target pops on each.
    int takes() const { return m_takes; }
    // The pull tab's frame when the drag began; it reaches 48 points past the
    // overlay's right edge.
    QRectF tabFrame() const { return m_tabFrame; }
    QPointF targetCenter() const { return m_targetCenter; }

    QPointF finger() const { return m_finger; }
    QPointF velocity() const { return m_velocity; }
    double morphVelocity() const { return m_morphVelocity; }
    double presenceVelocity() const { return m_presenceVelocity; }
    QPointF origin() const { return m_origin; }
    QSizeF size() const { return m_size; }
    bool hasDropped() const { return m_hasDropped; }
    bool isFrameDriverRunning() const { return m_driver->isRunning(); }

    // The finger in overlay coordinates, while dragging; follow with updateArming.
    void setFinger(QPointF finger) { m_finger = finger; }
    // The overlay's geometry: its top-left corner in window coordinates, its
    // size and its bottom safe-area inset; follow with updateTarget.
    void setGeometry(QPointF origin, QSizeF size, double safeBottom);
    // Extra bottom distance the workspace keeps free; follow with updateTarget.
    void setClearance(double clearance) { m_clearance = clearance; }

    // The target sits centred, 86 points above the bottom's safe inset and clearance.
    void updateTarget();
    // Shows the target ahead of a drag, only while idle.
    void showTarget();
    void hideTarget();
    // Starts a drag, or grabs a returning bubble again where it is. The
    // finger and the tab's vertical centre are in window coordinates; the
    // offset moves the bubble from the tab's centre.
    void begin(bool startedFromPull, DropAction onDrop, QPointF location, double tabCenterY, double tabHeight,
               double horizontalOffset);
    // Arms or disarms by the finger's distance from the target.
    void updateArming();
    // The release: a drop when allowed and armed, else back to the tab.
    void end(QPointF location, bool dropAllowed);
    void returnToTab();
    // Ends a drag at once (a drop under way always completes).
    void cancel();
    // One display frame, shown at the given time (seconds).
    void advance(double frameTime);
    // Back to idle at once; the target's state, centre, tab frame and takes stay.
    void reset();

signals:
    void phaseChanged();
    void centerChanged();
    void morphChanged();
    void presenceChanged();
    void armedChanged(std::optional<vosk::ChromeSpring> spring);
    void targetShownChanged(std::optional<vosk::ChromeSpring> spring);
    void takesChanged(std::optional<vosk::ChromeSpring> spring);
    void tabFrameChanged();
    void targetCenterChanged();

private:
    void setPhase(Phase phase);
    void setCenter(QPointF center);
    void setMorph(double morph);
    void setPresence(double presence);
    void setArmed(bool isArmed, std::optional<ChromeSpring> spring);
    void setTargetShown(bool isShown, std::optional<ChromeSpring> spring);
    void setTabFrame(QRectF frame);
    void setTargetCenter(QPointF center);
    // Hides the target and disarms, with the hide spring.
    void hideAndDisarm();

    void advanceCenter(double substep);
    void advanceMorph(double substep);
    void advancePresence(double substep);
    bool isHome() const;
    void runDropSequence();
    void finishDrop(std::uint64_t drop);

    Phase m_phase = Phase::idle;
    QPointF m_center;
    double m_morph = 0;
    double m_presence = 1;
    bool m_isArmed = false;
    bool m_isTargetShown = false;
    int m_takes = 0;
    QRectF m_tabFrame;
    QPointF m_targetCenter;

    QPointF m_finger;
    QPointF m_velocity;
    double m_morphVelocity = 0;
    double m_presenceVelocity = 0;
    QPointF m_origin;
    QSizeF m_size;
    double m_safeBottom = 0;
    double m_clearance = 0;
    std::optional<double> m_lastTimestamp;
    DropAction m_onDrop;
    bool m_hasDropped = false;
    // Counts drops, so that a late step of one drop's ending never ends a later drop.
    std::uint64_t m_drops = 0;

    std::unique_ptr<FrameDriver> m_driver;
    Haptics& m_haptics;
    DeferredWork::Schedule m_schedule;
};

} // namespace vosk
