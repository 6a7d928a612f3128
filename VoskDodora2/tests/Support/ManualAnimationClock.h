#pragma once

#include "Animation/DeferredWork.h"
#include "Foundation/Date.h"

#include <QAbstractAnimation>
#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace vosk::testing {

// The clock of every Qt animation on the main thread while it lives: time
// moves only when the test advances it, so an animation's frames are read
// at exact moments.
class ManualAnimationClock : public QAnimationDriver {
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }

    // A date clock for views that read the time, moving with this clock
    // from the origin.
    std::function<duzudevi::Date()> dates(duzudevi::Date origin) const
    {
        return [this, origin] { return origin.addingSeconds(m_elapsed / 1000.0); };
    }

    // A schedule on this clock: its work runs once the clock has reached
    // the work's moment.
    DeferredWork::Schedule schedule()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> work) {
            m_scheduled.emplace_back(m_elapsed + delay.count(), std::move(work));
        };
    }

    // Lets animations that were just started register and take their
    // first frame at the current time, then moves the time on, runs the
    // scheduled work that is due and gives every running animation its
    // frame.
    void advance(std::chrono::milliseconds step)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        advanceAnimation();
        m_elapsed += step.count();
        runDueWork();
        advanceAnimation();
        QCoreApplication::processEvents();
    }

private:
    void runDueWork()
    {
        std::vector<std::function<void()>> due;
        std::erase_if(m_scheduled, [&](auto& scheduled) {
            if (scheduled.first > m_elapsed)
                return false;
            due.push_back(std::move(scheduled.second));
            return true;
        });
        for (const auto& work : due)
            work();
    }

    qint64 m_elapsed = 0;
    std::vector<std::pair<qint64, std::function<void()>>> m_scheduled;
};

} // namespace vosk::testing
