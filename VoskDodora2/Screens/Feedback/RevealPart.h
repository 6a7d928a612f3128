#pragma once

#include <QWidget>

namespace vosk {

class RevealEffect;

// A part of a screen that comes in from a little below, sharpening as it
// fades in: hidden, it is invisible, 14 points low and blurred by 4; once
// revealed, a spring brings it into place, sharp and opaque.
class RevealPart final : public QWidget {
    Q_OBJECT

public:
    static constexpr double hiddenOffset = 14;
    static constexpr double hiddenBlurRadius = 4;

    explicit RevealPart(QWidget* content, QWidget* parent = nullptr);

    bool isRevealed() const { return m_isRevealed; }
    // Starts the spring into place; a second call changes nothing.
    void reveal();
    // How far the spring has brought it: 0 hidden, 1 in place.
    double progress() const { return m_progress; }

private:
    void setProgress(double progress);

    RevealEffect* m_effect;
    bool m_isRevealed = false;
    double m_progress = 0;
};

} // namespace vosk
