#pragma once

#include <QPushButton>

namespace vosk {

// A text button of the camera and sketch sheets ("attach", "retake"): the
// monospaced design of the body style, semibold.
class CaptureSheetButton final : public QPushButton {
    Q_OBJECT

public:
    explicit CaptureSheetButton(const QString& text, QWidget* parent = nullptr);

    // Bordered and tinted white, for the camera's black stage.
    void setBorderedOnDark();
};

} // namespace vosk
