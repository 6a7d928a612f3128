#pragma once

#include <QObject>

namespace vosk {

// How far the home screen's list covers the greeting: 0 fully visible, 1
// fully covered. Shared by the words and the bottle of one home screen.
// Main thread.
class HomeGreetingCover : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    double progress() const { return m_progress; }
    // Clamps to 0…1. Steps of 0.001 or less are dropped, so scroll jitter
    // redraws nothing, except a step to or from exactly 0.
    void setProgress(double progress);

signals:
    void progressChanged(double progress);

private:
    double m_progress = 0;
};

} // namespace vosk
