#pragma once

#include "Screens/FullScreen/FloatingControlsLayout.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

class SpringAnimation;

// One button of the floating controls.
struct FullScreenControlAction {
    QString id;
    QString title;
    QString systemImage;
    QString accessibilityLabel;
    std::function<void()> perform;
};

// The draggable control over a full-screen pane: collapsed, a round glass
// handle resting in a corner; with two or more actions a tap opens it into
// a row of labelled buttons, with one action a tap performs it. A drag moves
// the handle and, on release, it settles into the corner its flick points
// to. The caller frames it over the whole pane; only the control takes
// clicks while collapsed. Drawn a quarter turn round when the pane's content
// is turned.
class FullScreenFloatingControls final : public QWidget {
    Q_OBJECT

public:
    using Corner = FloatingControlsLayout::Corner;

    FullScreenFloatingControls(QList<FullScreenControlAction> actions, bool isQuarterTurned, QWidget* parent = nullptr);
    ~FullScreenFloatingControls() override;

    Corner corner() const;
    std::optional<QPointF> dragTranslation() const;
    bool isExpanded() const;
    // The symbol and the accessible label of the collapsed handle.
    QString handleSymbol() const;
    QString handleAccessibilityLabel() const;
    // Where the control is headed, in the controls' own (turned) space.
    QRectF targetControlRect() const;
    // The same, in this widget's coordinates.
    QRectF targetControlRectOnScreen() const;
    // The action button's area in this widget's coordinates (expanded).
    QRectF actionRectOnScreen(int index) const;

    void handleTapped();
    // Drag translations as the screen sees them.
    void dragChanged(const QPointF& translation);
    void dragEnded(const QPointF& predictedEndTranslation);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSizeF space() const;
    // From the controls' own space to this widget's.
    QTransform toScreen() const;
    QRectF actionRect(int index, const QRectF& panel) const;
    int actionAt(const QPointF& point) const;
    void setExpanded(bool expanded);
    void perform(int index);
    void moveTo(const QRectF& target, double response, double dampingFraction);
    void updateMask();
    void paintHandle(QPainter& painter, const QRectF& control) const;
    void paintActions(QPainter& painter, const QRectF& panel) const;
    void released(const QPointF& position);

    QList<FullScreenControlAction> m_actions;
    bool m_isQuarterTurned;
    Corner m_corner = Corner::topTrailing;
    std::optional<QPointF> m_dragTranslation;
    bool m_isExpanded = false;
    QRectF m_shownRect;
    QPointer<SpringAnimation> m_motion;

    // The touch in progress.
    std::optional<QPointF> m_pressPosition;
    bool m_isDragging = false;
    QPointF m_lastPosition;
    QElapsedTimer m_sinceLastMove;
    QPointF m_velocity;
};

} // namespace vosk
