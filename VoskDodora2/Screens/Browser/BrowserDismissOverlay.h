#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

namespace vosk {

class AnimatedAmount;
struct ChromeSpring;
class BrowserDismissDrag;
struct DismissBubbleLook;

// Draws the drag to close over the whole workspace: a dark shade along the
// bottom, the close target (a ring, a red disc with a bin, a label) and the
// bubble that starts as the pull tab and becomes a round glass bubble with a
// globe. Everything is drawn from the shared model; the overlay measures its
// own frame and hands it to the model, which places the target by it. It
// takes no clicks: the pull tab below keeps the gesture. GUI thread.
class BrowserDismissOverlay final : public QWidget {
    Q_OBJECT

public:
    // What the overlay measures of itself and hands to the model.
    struct Layout {
        // The overlay's frame in window coordinates.
        QRectF frame;
        double bottomInset = 0;

        bool operator==(const Layout&) const = default;
    };

    // The model outlives the overlay (the workspace keeps both).
    BrowserDismissOverlay(BrowserDismissDrag& drag, double bottomClearance, QWidget* parent = nullptr);
    ~BrowserDismissOverlay() override;

    // Extra distance from the bottom edge that the target keeps free.
    void setBottomClearance(double clearance);
    double bottomClearance() const { return m_bottomClearance; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void measure();
    void armedChanged(std::optional<ChromeSpring> spring);
    static double scaleOf(const QVariantAnimation& keyframes);

    void paintShade(QPainter& painter) const;
    void paintRing(QPainter& painter) const;
    void paintDisc(QPainter& painter) const;
    void paintLabel(QPainter& painter) const;
    void paintBubble(QPainter& painter) const;
    void paintBubbleContent(QPainter& painter, const DismissBubbleLook& look) const;

    BrowserDismissDrag& m_drag;
    double m_bottomClearance;
    std::optional<Layout> m_layout;
    // 0 hidden, 1 shown; 0 disarmed, 1 armed; each as the model's change animates.
    AnimatedAmount* m_shown;
    AnimatedAmount* m_armed;
    // The bubble's own armed scale, always on the arm spring.
    AnimatedAmount* m_bubbleArmed;
    // The disc's pop at each drop and the bin's bounce at each change of arming.
    QVariantAnimation* m_pop;
    QVariantAnimation* m_bounce;
};

} // namespace vosk
