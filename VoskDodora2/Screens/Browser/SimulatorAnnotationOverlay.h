#pragma once

#include "Core/Workspace/AnnotationStrokeRecorder.h"

#include <QWidget>

#include <functional>

namespace vosk {

// Where an overlay reads and writes the strokes it draws: the overlay keeps
// none of its own, so the store it is bound to stays the one truth.
struct AnnotationStrokesBinding {
    std::function<QList<SimulatorAnnotationStroke>()> read;
    std::function<void(const QList<SimulatorAnnotationStroke>&)> write;
};

// The drawing surface over a picture: it fills its room with the bound
// strokes in red and records one mouse drag at a time into them. The owner
// calls update() when the bound strokes change from elsewhere.
class SimulatorAnnotationOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit SimulatorAnnotationOverlay(AnnotationStrokesBinding strokes, QWidget* parent = nullptr);

    const std::optional<QUuid>& currentStrokeID() const { return m_recorder.currentStrokeID(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void record(const QPointF& point);

    AnnotationStrokesBinding m_strokes;
    AnnotationStrokeRecorder m_recorder;
    bool m_isDragging = false;
};

} // namespace vosk
