#pragma once

#include "Core/Browser/BrowserPullTabGesture.h"
#include "Screens/Browser/DragFling.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vosk {

class AnimatedAmount;
class BrowserDismissDrag;
class WebPageSession;

// The small glass handle with a left-pointing chevron that the workspace
// shows while the chat has a browser page. A click opens the browser;
// dragging it left pulls the browser in; when ending is offered, holding it
// opens the end menu, swiping it right asks to confirm, and drawing it down
// lifts it into the drag to close. The widget fills the room the workspace
// gives it and takes clicks only on the tab. GUI thread.
class BrowserPullTab final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onOpen;
        std::function<void(double translation)> onPull;
        // The final translation, its predicted end and a speed estimate.
        std::function<void(double translation, double predictedTranslation, double speed)> onRelease;
        std::function<void()> onEnd;
        std::function<void()> onDrop;
    };

    static constexpr double topMargin = 12;
    static constexpr double bottomMargin = 100;
    static constexpr double columnWidth = 32;
    static constexpr double glassWidth = 80;

    // The drag model and the haptics outlive the tab; the schedule times the
    // hold (Qt timers without one).
    BrowserPullTab(BrowserDismissDrag& dismiss, Actions actions, Haptics& haptics,
                   DeferredWork::Schedule schedule = nullptr, QWidget* parent = nullptr);
    ~BrowserPullTab() override;

    // The chat's page, followed: the tab shows only while it shows something,
    // and ending is never offered while the agent works on it. None: no page.
    void setSession(WebPageSession* session);
    // The workspace allows the tab; it shows while allowed and the page is not blank.
    void setAllowed(bool isAllowed);
    // Something covers the tab: it fades out and takes no clicks.
    void setCovered(bool isCovered);
    void setResting(bool isResting);
    // Ending is offered from the tab (never while the page is busy).
    void setCanEnd(bool canEnd);
    // Where, in the room, the edge the tab hangs on lies.
    void setEdge(double edge);
    // The displayed height of the page frame, which the tab follows.
    void setPageHeight(double pageHeight);

    bool isShown() const;
    // The tab's 32-point column, which takes the clicks, in the widget.
    QRectF columnRect() const;
    BrowserPullTabGesture& gesture() { return m_gesture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BrowserPullTabGesture::DragSample sampleAt(QPointF location) const;
    void loseTouch();
    void placeGesture();
    void updateInput();
    // Follows the session and the workspace's choices.
    void refresh();
    void openEndMenu();
    void openEndAlert();
    QRectF glassRect() const;

    BrowserDismissDrag& m_dismiss;
    Actions m_actions;
    BrowserPullTabGesture m_gesture;

    QPointer<WebPageSession> m_session;
    QMetaObject::Connection m_sessionChanges;
    bool m_isAllowed = false;
    bool m_canEnd = false;
    bool m_isCovered = false;
    double m_edge = 16;
    // 1 in place, 0 out at the trailing edge; the tab's height; its swipe shift; the cover fade.
    AnimatedAmount* m_shown;
    AnimatedAmount* m_height;
    AnimatedAmount* m_away;
    AnimatedAmount* m_opacity;

    bool m_isTouching = false;
    QPointF m_pressLocation;
    // The last moves of the finger, for the fling's prediction.
    DragFling m_fling;
};

} // namespace vosk
