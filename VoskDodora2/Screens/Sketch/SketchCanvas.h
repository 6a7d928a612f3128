#pragma once

#include "Views/Style/ColorScheme.h"
#include "Screens/Sketch/SketchDrawing.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace vosk {

// The sketch sheet's canvas: the pen draws with a mouse, a tablet's pen or a
// finger, the eraser removes the strokes it touches, and every change can be
// undone and redone.
class SketchCanvas final : public QWidget {
    Q_OBJECT

public:
    enum class Tool { Pen, Eraser };

    static constexpr double penWidth = 5;

    explicit SketchCanvas(QWidget* parent = nullptr);

    const SketchDrawing& drawing() const { return m_drawing; }
    // Replaces the drawing as one undoable change.
    void setDrawing(const SketchDrawing& drawing);

    Tool tool() const { return m_tool; }
    void setTool(Tool tool);

    ColorScheme paperScheme() const { return m_scheme; }
    void setPaperScheme(ColorScheme scheme);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();

signals:
    void drawingChanged();
    void toolChanged(vosk::SketchCanvas::Tool tool);
    void historyChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    bool event(QEvent* event) override;

private:
    void begin(QPointF point);
    void extend(QPointF point);
    void end();
    void commit(SketchDrawing before);

    SketchDrawing m_drawing;
    Tool m_tool = Tool::Pen;
    ColorScheme m_scheme = ColorScheme::light;
    // The stroke under the pen, and the drawing as it was when it began.
    std::optional<SketchStroke> m_stroke;
    std::optional<SketchDrawing> m_beforeGesture;
    std::vector<SketchDrawing> m_undo;
    std::vector<SketchDrawing> m_redo;
};

} // namespace vosk
