#pragma once

#include "Screens/Browser/SimulatorAnnotationOverlay.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace vosk {

class SimulatorScreenFrame;
class SimulatorSpinner;

// An attached simulator in the workspace: its live stage inside the
// device's frame, the drawing surface over it, the capture flash, the
// reason once the session ended, a spinner while the run still starts and,
// in full screen, the button that leaves it. The owner drives all of it;
// the column keeps no state of its own. Main thread only.
class LocalSimulatorColumn final : public QWidget {
    Q_OBJECT

public:
    LocalSimulatorColumn(LocalSimulatorSession* session, AnnotationStrokesBinding strokes, LocalSimulatorStage::Services stage,
                         QWidget* parent = nullptr);

    void setFullScreen(bool fullScreen);
    void setBottomPadding(double bottomPadding);
    void setStarting(bool starting);
    // 0 to 1: the white of the capture flash over the screen.
    void setFlashOpacity(double opacity);
    void setAnnotationMode(bool annotating);
    // The bound strokes changed elsewhere.
    void strokesChanged();

    LocalSimulatorSession* session() const;
    LocalSimulatorStage* stage() const { return m_stage; }
    SimulatorScreenFrame* frame() const { return m_frame; }
    SimulatorAnnotationOverlay* annotationOverlay() const { return m_overlay; }
    QLabel* endedLabel() const { return m_ended; }
    SimulatorSpinner* spinner() const { return m_spinner; }
    QToolButton* exitFullScreenButton() const { return m_exit; }
    double flashOpacity() const { return m_flashOpacity; }
    // Where the screen lies in the column.
    QRect screenFrame() const;

signals:
    void exitFullScreenRequested();
    void screenFrameChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class ScreenLayers;
    class Flash;

    void followSession();
    void showOverlayAsStrokesSay();
    void placeExitButton();

    AnnotationStrokesBinding m_strokes;
    QPointer<LocalSimulatorSession> m_session;
    ScreenLayers* m_layers;
    LocalSimulatorStage* m_stage;
    SimulatorAnnotationOverlay* m_overlay;
    Flash* m_flash;
    QLabel* m_ended;
    SimulatorSpinner* m_spinner;
    SimulatorScreenFrame* m_frame;
    QToolButton* m_exit;
    bool m_annotating = false;
    double m_flashOpacity = 0;
};

} // namespace vosk
