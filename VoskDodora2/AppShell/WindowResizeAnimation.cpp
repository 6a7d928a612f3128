/*
 * Sets a window's geometry on each tick of the animation clock and runs a callback at the natural
 * end, unless the window has gone or the run was cancelled.
 */
#include "AppShell/WindowResizeAnimation.h"

#include "AppShell/WindowFrames.h"

#include <algorithm>

namespace vosk {

WindowResizeAnimation::WindowResizeAnimation(QWidget* window, QRect startFrame, QRect endFrame,
                                             std::function<void()> arrival, QObject* parent)
    : QAbstractAnimation(parent)
    , m_window(window)
    , m_startFrame(startFrame)
    , m_endFrame(endFrame)
    , m_arrival(std::move(arrival))
{
    connect(this, &QAbstractAnimation::finished, this, &WindowResizeAnimation::arrive);
}

QRect WindowResizeAnimation::frameAt(int milliseconds) const
{
    const double t = std::min(static_cast<double>(milliseconds) / durationMilliseconds, 1.0);
    const double eased = WindowFrames::easeInOutCubic(t);
    // With x going from 100 to 300, 80 ms gives t = 0.25, eased 0.0625 and x = 112.5, which
    // integralRect floors to 112; at 160 ms x is 200.
    auto step = [eased](int start, int end) { return start + eased * (end - start); };
    return WindowFrames::integralRect(step(m_startFrame.x(), m_endFrame.x()), step(m_startFrame.y(), m_endFrame.y()),
                                      step(m_startFrame.width(), m_endFrame.width()),
                                      step(m_startFrame.height(), m_endFrame.height()));
}

void WindowResizeAnimation::cancel()
{
    // Dropped before stopping, so that even a finished signal sent by the stop would find nothing
    // to run.
    m_arrival = nullptr;
    stop();
}

void WindowResizeAnimation::updateCurrentTime(int milliseconds)
{
    if (!m_window) {
        cancel();
        return;
    }
    m_window->setGeometry(frameAt(milliseconds));
}

void WindowResizeAnimation::arrive()
{
    // Taken before it runs: the arrival may start the next animation.
    auto arrival = std::exchange(m_arrival, nullptr);
    if (arrival && m_window)
        arrival();
}

} // namespace vosk
