#pragma once

#include "Core/Browser/FrameDriver.h"

#include <cstdint>

namespace vosk::testing {

// A frame driver whose frames come only when the test hands one, at the
// times the test chooses. It counts its starts and stops.
class ManualFrameDriver final : public FrameDriver {
public:
    void start(FrameAction action) override
    {
        m_action = std::move(action);
        ++m_starts;
    }
    void stop() override
    {
        m_action = nullptr;
        ++m_stops;
    }
    bool isRunning() const override { return static_cast<bool>(m_action); }

    // One frame, when frames run; false when none do.
    bool frame(double timestamp, double targetTimestamp)
    {
        if (!m_action)
            return false;
        const FrameAction action = m_action;
        action({timestamp, targetTimestamp});
        return true;
    }

    int starts() const { return m_starts; }
    int stops() const { return m_stops; }

private:
    FrameAction m_action;
    int m_starts = 0;
    int m_stops = 0;
};

} // namespace vosk::testing
