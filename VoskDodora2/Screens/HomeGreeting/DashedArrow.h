#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Screens/HomeGreeting/DashedArrowStrokes.h"
#include "Screens/HomeGreeting/HomeSleep.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// A curved arrow of short dashes with a two-stroke head, drawn in each time
// it comes on screen: after a delay the dashes appear one by one from tail
// to tip, 0.07 s apart, each with a light tap, and the head comes last.
// It takes no clicks. Main thread.
class DashedArrow : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds stepInterval{70};
    static constexpr std::chrono::milliseconds strokeFade{150};
    static constexpr double tapIntensity = 0.6;

    // A light tap of the given intensity; the desktop has no haptic engine,
    // so the home screen passes none.
    using Tap = std::function<void(double intensity)>;

    DashedArrow(QSizeF size, DashedArrowStrokes::Curve curve, std::chrono::milliseconds delay, QWidget* parent = nullptr,
                HomeSleep sleep = bootClockSleep(), Tap tap = {}, duzudevi::BootClock::Source clock = duzudevi::BootClock::now);
    ~DashedArrow() override;

    // How many drawing steps are shown: strokes whose step is below it are drawn.
    int shown() const { return m_shown; }
    // 0 for a stroke not shown yet, rising with an ease-out to 1 over 0.15 s.
    double strokeOpacity(int step) const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static QCoro::Task<> drawIn(QPointer<DashedArrow> self, HomeSleep sleep, std::chrono::milliseconds delay, int steps,
                                duzudevi::CancellationToken cancellation);
    void showStep(int step);
    void stopDrawingIn();

    QSizeF m_size;
    DashedArrowStrokes::Curve m_curve;
    std::chrono::milliseconds m_delay;
    HomeSleep m_sleep;
    Tap m_tap;
    duzudevi::BootClock::Source m_clock;
    int m_shown = 0;
    // When each step came, on the clock; the fade of its strokes starts there.
    std::vector<std::chrono::nanoseconds> m_stepShownAt;
    std::optional<duzudevi::CancellationToken> m_drawingIn;
    // Repaints while a stroke fades in.
    QTimer m_fadeFrames;
};

} // namespace vosk
