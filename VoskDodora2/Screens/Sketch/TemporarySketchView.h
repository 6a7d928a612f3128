#pragma once

#include "Views/Style/ColorScheme.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QToolButton;

namespace vosk {

class CaptureSheetButton;
class SketchCanvas;

// The sketch sheet's content: a canvas over the whole sheet on white paper,
// or black in the dark scheme, a small tool bar (pen, eraser, undo, redo)
// and "attach", which hands the sketch over as a picture. Its presenter
// gives it a navigation bar and closes it; the view never closes itself.
class TemporarySketchView final : public QWidget {
    Q_OBJECT

public:
    using AttachHandler = std::function<void(const QImage& image)>;

    explicit TemporarySketchView(AttachHandler onAttach, QWidget* parent = nullptr);
    ~TemporarySketchView() override;

    SketchCanvas* canvas() const { return m_canvas; }
    // The top bar's trailing item; the presenter may move it into its own
    // bar, else the view keeps it at its top trailing corner.
    CaptureSheetButton* attachButton() const { return m_attach; }
    QToolButton* penButton() const { return m_pen; }
    QToolButton* eraserButton() const { return m_eraser; }
    QToolButton* undoButton() const { return m_undo; }
    QToolButton* redoButton() const { return m_redo; }

    // The measured size of the canvas area, in points; zero until measured.
    QSizeF canvasSize() const { return m_canvasSize; }
    ColorScheme colorScheme() const;

    // Renders the current sketch and hands it to the attach handler; does
    // nothing without strokes or before the canvas has a size.
    void attach();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool canAttach() const;
    void refresh();
    void placeChildren();

    AttachHandler m_onAttach;
    SketchCanvas* m_canvas;
    QWidget* m_tools;
    QToolButton* m_pen;
    QToolButton* m_eraser;
    QToolButton* m_undo;
    QToolButton* m_redo;
    CaptureSheetButton* m_attach;
    QSizeF m_canvasSize;
};

} // namespace vosk
