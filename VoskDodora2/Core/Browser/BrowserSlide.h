#pragma once

#include "Core/Browser/FrameDriver.h"

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

// Moves one number from a start value towards a target with a damped spring
// (response 0.45 s, damping ratio 0.75) stepped on every display frame,
// reports each frame's value and, once, that the spring has settled. The
// workspace moves the browser layer with it; the unit is the caller's. GUI
// thread only.
class BrowserSlide final {
public:
    using FrameAction = std::function<void(double value)>;
    using SettleAction = std::function<void()>;

    // Settled: nearer the target than this and slower than settledSpeed.
    static constexpr double settledDistance = 0.5;
    static constexpr double settledSpeed = 20;

    // The application's: frames from a precise timer.
    BrowserSlide();
    explicit BrowserSlide(std::unique_ptr<FrameDriver> driver);
    ~BrowserSlide();
    BrowserSlide(const BrowserSlide&) = delete;
    BrowserSlide& operator=(const BrowserSlide&) = delete;

    // Stops a running slide without its actions, then runs from the start
    // value and velocity towards the target.
    void start(double startValue, double target, double velocity, FrameAction onFrame, SettleAction onSettle);
    // Stops without calling the actions; the numbers stay as they are.
    void cancel();
    // One display frame.
    void step(const DisplayFrame& frame);

    bool isRunning() const { return m_driver->isRunning(); }
    double value() const { return m_value; }
    double velocity() const { return m_velocity; }
    double target() const { return m_target; }
    std::optional<double> lastTimestamp() const { return m_lastTimestamp; }

private:
    bool isSettled() const;

    std::unique_ptr<FrameDriver> m_driver;
    double m_value = 0;
    double m_velocity = 0;
    double m_target = 0;
    std::optional<double> m_lastTimestamp;
    FrameAction m_onFrame;
    SettleAction m_onSettle;
};

} // namespace vosk
