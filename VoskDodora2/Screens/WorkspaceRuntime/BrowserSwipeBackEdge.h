#pragma once

#include "Screens/Browser/DragFling.h"

#include <QPointF>
#include <QWidget>

#include <functional>

namespace vosk {

// A clear strip at the leading edge of the presented browser layer that
// reports sideways drags of it, so the person can push the layer back off
// screen. A drag counts from 8 points on; a tap does nothing; a drag that is
// lost without a release (the window loses the mouse, the strip goes) still
// ends with a release of nothing, so the layer never stays half dragged. The
// parent places it; it takes presses only on itself. GUI thread.
class BrowserSwipeBackEdge final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // The drag's translation so far.
        std::function<void(QPointF translation)> onSwipe;
        // The horizontal translation, its predicted end and a speed figure
        // of 4 × (predicted location − location).
        std::function<void(double translation, double predictedTranslation, double speed)> onRelease;
    };

    static constexpr int stripWidth = 24;
    static constexpr double leastDistance = 8;

    explicit BrowserSwipeBackEdge(Actions actions, QWidget* parent = nullptr);

    bool isSwiping() const { return m_isSwiping; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The drag ends without a release of its own.
    void loseTouch();

    Actions m_actions;
    bool m_isTouching = false;
    bool m_isSwiping = false;
    QPointF m_pressLocation;
    DragFling m_fling;
};

} // namespace vosk
