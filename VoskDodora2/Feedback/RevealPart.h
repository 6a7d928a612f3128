#pragma once

#include <QWidget>

class QGraphicsBlurEffect;
class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace vosk {

// A part of a screen that comes in from a little below, sharpening as it
// fades in. At 0 it is invisible, 14 points low and blurred by 4; at 1 it
// stands in place, sharp and opaque.
class RevealPart final : public QWidget {
    Q_OBJECT

public:
    static constexpr double hiddenOffset = 14;
    static constexpr double hiddenBlurRadius = 4;

    RevealPart(QWidget* content, QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    // Whether the part shows at all (any progress above 0).
    bool isRevealed() const { return m_progress > 0; }

private:
    QWidget* m_content;
    QVBoxLayout* m_layout;
    QGraphicsBlurEffect* m_blur;
    QGraphicsOpacityEffect* m_opacity;
    double m_progress = -1;
};

} // namespace vosk
