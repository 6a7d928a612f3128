#pragma once

#include "Support/ManualAnimationClock.h"
#include "Views/Animation/FrameTicker.h"

#include "Foundation/Date.h"

#include <chrono>

namespace vosk::screens {

// The screens' one clock in the test's hands while it lives: Qt's
// animations, the frame ticker's frames and the dates the screens read move
// only when the test moves it on, from the origin. Its end hands the
// ticker back to the wall clock and Qt's timers.
class ScreenClock {
public:
    explicit ScreenClock(duzudevi::Date origin)
    {
        FrameTicker::shared().setClock(m_animations.dates(origin));
        FrameTicker::shared().setWakeSchedule(m_animations.schedule());
    }

    ~ScreenClock()
    {
        FrameTicker::shared().setClock([] { return duzudevi::Date::now(); });
        FrameTicker::shared().setWakeSchedule({});
    }

    ScreenClock(const ScreenClock&) = delete;
    ScreenClock& operator=(const ScreenClock&) = delete;

    // The time since the origin.
    std::chrono::milliseconds elapsed() const { return std::chrono::milliseconds(m_animations.now()); }

    // On by one frame of 60 a second, or less to reach the moment: what the
    // screens do over that time is done, a frame at a time.
    void advanceTo(std::chrono::milliseconds moment)
    {
        constexpr std::chrono::milliseconds frame{16};
        while (elapsed() < moment)
            m_animations.advance(std::min(frame, moment - elapsed()));
    }

    void advance(std::chrono::milliseconds step) { advanceTo(elapsed() + step); }

private:
    testing::ManualAnimationClock m_animations;
};

} // namespace vosk::screens
