#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace vosk {

class CameraSessionPreview;
class CameraShutterButton;
class CaptureSheetButton;
class ProminentButtonSpinner;
class TemporaryCameraController;

// The camera sheet's content: a black stage with the spinner while the
// camera starts, the live picture and the shutter, the photo under review
// with "retake" and "attach", or why the camera cannot be used. Its
// presenter gives it a navigation bar and closes it; the view never closes
// itself. Shown, it starts its camera; hidden, it stops it; destroyed, it
// lets go of the device.
class TemporaryCameraView final : public QWidget {
    Q_OBJECT

public:
    using AttachHandler = std::function<void(const QImage& image)>;

    // The computer's own camera.
    explicit TemporaryCameraView(AttachHandler onAttach, QWidget* parent = nullptr);
    TemporaryCameraView(AttachHandler onAttach, std::unique_ptr<TemporaryCameraController> camera,
                        QWidget* parent = nullptr);
    ~TemporaryCameraView() override;

    TemporaryCameraController& camera() const { return *m_camera; }

    // The top bar's trailing item; the presenter may move it into its own
    // bar, else the view keeps it at its top trailing corner.
    CaptureSheetButton* attachButton() const { return m_attach; }
    CaptureSheetButton* retakeButton() const { return m_retake; }
    CameraShutterButton* shutterButton() const { return m_shutter; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void placeChildren();
    QRect photoArea() const;
    void attach();

    AttachHandler m_onAttach;
    std::unique_ptr<TemporaryCameraController> m_camera;
    ProminentButtonSpinner* m_spinner;
    CameraSessionPreview* m_preview;
    QWidget* m_message;
    QLabel* m_messageSymbol;
    QLabel* m_messageTitle;
    QLabel* m_messageText;
    CameraShutterButton* m_shutter;
    CaptureSheetButton* m_retake;
    CaptureSheetButton* m_attach;
};

} // namespace vosk
