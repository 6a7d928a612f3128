#pragma once

#include "Core/Application/DeferredWork.h"
#include "Core/Browser/ChromeSpring.h"
#include "Core/Haptics/Haptics.h"

#include <QObject>
#include <QPointF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace vosk {

class BrowserDismissDrag;

// What the browser's pull tab makes of one finger on it: a tap opens the
// browser; a drag to the left pulls the browser in; when ending is offered,
// holding it opens the end menu, swiping it to the right asks to confirm, and
// lifting it downwards hands it to the drag to close. The tab's widget feeds
// it the drag and draws what it says; the workspace's actions do the rest.
// GUI thread only.
class BrowserPullTabGesture final : public QObject {
    Q_OBJECT

public:
    enum class Mode { none, pulling, swipingAway, lifting };

    // The drag so far, as the widget measures it (window coordinates).
    struct DragSample {
        QPointF translation;
        QPointF predictedTranslation;
        QPointF location;
        QPointF predictedLocation;
    };

    struct Actions {
        std::function<void()> onOpen;
        // The drag's horizontal translation (negative to the left).
        std::function<void(double translation)> onPull;
        std::function<void(double translation, double predictedTranslation, double speed)> onRelease;
        // The drag to close's drop action.
        std::function<void()> onDrop;
    };

    // Where the tab hangs, as the widget lays it out.
    struct Placement {
        // The vertical middle of the tab's room, in window coordinates.
        double midY = 0;
        double tabHeight = 0;
        // The farthest pull passed on when a pull becomes a lift.
        double maxPull = 1;
    };

    static constexpr ChromeSpring tabSpring{0.4, 0.62};
    static constexpr std::chrono::milliseconds holdDuration{450};
    // A drag shorter than this in both directions is still a press.
    static constexpr double pressSlop = 6;
    // A pull this far down becomes a lift.
    static constexpr double liftDrop = 110;
    static constexpr double awayLimit = 40;

    BrowserPullTabGesture(BrowserDismissDrag& dismiss, Actions actions, Haptics& haptics,
                          DeferredWork::Schedule schedule = nullptr, QObject* parent = nullptr);

    // Ending the session is offered from the tab.
    void setCanEnd(bool canEnd) { m_canEnd = canEnd; }
    bool canEnd() const { return m_canEnd; }
    // The browser rests closed with the tab in its place: only then does a
    // drag start as a swipe-away or a lift.
    void setResting(bool isResting) { m_isResting = isResting; }
    void setPlacement(Placement placement) { m_placement = placement; }

    void dragChanged(const DragSample& drag);
    void dragEnded(const DragSample& drag);
    // The finger is gone: after every end, and alone when the touch is cancelled.
    void touchLost();
    // The tab's swipe has sprung back; a confirmed swipe asks now.
    void awayReturned();

    Mode mode() const { return m_mode; }
    bool didHold() const { return m_didHold; }
    bool isHoldPending() const { return m_holdTimer.has_value(); }
    double awayOffset() const { return m_awayOffset; }

    // The tab's height for a page frame of the given displayed height.
    static double tabHeight(double pageHeight);
    // The farthest pull in a room of the given width.
    static double maxPull(double roomWidth, double edge);

signals:
    // The tab's shift to the right while swiped away; a spring to animate with, or none.
    void awayOffsetChanged(std::optional<vosk::ChromeSpring> spring);
    void endMenuRequested();
    void endAlertRequested();

private:
    void chooseMode(const DragSample& drag);
    void startLifting(bool fromPull, double horizontalOffset, QPointF location);
    void follow(const DragSample& drag);
    void startHoldTimer();
    void cancelHoldTimer();
    void holdFired(std::uint64_t hold);
    void setAwayOffset(double offset, std::optional<ChromeSpring> spring);
    void springAwayBack(bool confirm);
    void tapMedium();

    BrowserDismissDrag& m_dismiss;
    Actions m_actions;
    Haptics& m_haptics;
    DeferredWork::Schedule m_schedule;

    bool m_canEnd = false;
    bool m_isResting = false;
    Placement m_placement;

    Mode m_mode = Mode::none;
    double m_awayOffset = 0;
    // The pending hold's number; none when no hold waits.
    std::optional<std::uint64_t> m_holdTimer;
    std::uint64_t m_holds = 0;
    bool m_didHold = false;
    // The released swipe asks to confirm once it has sprung back.
    bool m_confirmsAfterReturn = false;
};

} // namespace vosk
