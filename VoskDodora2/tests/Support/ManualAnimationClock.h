#pragma once

#include "Core/Application/DeferredWork.h"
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
    // Qt reads the wall clock whenever its driver stands stopped, between
    // animations and while only pauses run, so the driver is kept running
    // from here on by an animation without end.
    ManualAnimationClock()
    {
        install();
        m_keepsTheDriverRunning.start();
        // Qt starts the driver by queued calls, each queuing the next, behind
        // the stops a clock before may have left queued.
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Qt's count still holds the wall time since its last frame, which it
        // lets through to the next frame's animations when 50 ms or less: this
        // first frame gives it to the endless animation alone.
        advanceAnimation();
    }
    ~ManualAnimationClock() override
    {
        m_keepsTheDriverRunning.stop();
        uninstall();
    }

    // Counted from the driver's last start, as Qt's own driver counts: Qt
    // adds it to where its animation time stood at that start, so a count
    // kept across a stop would hand the next animation a jump.
    qint64 elapsed() const override { return isRunning() ? m_now - m_startedAt : 0; }
    // The milliseconds the test has moved the clock on since it was made.
    qint64 now() const { return m_now; }

    // A date clock for views that read the time, moving with this clock
    // from the origin.
    std::function<duzudevi::Date()> dates(duzudevi::Date origin) const
    {
        return [this, origin] { return origin.addingSeconds(m_now / 1000.0); };
    }

    // A schedule on this clock: its work runs once the clock has reached
    // the work's moment.
    DeferredWork::Schedule schedule()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> work) {
            m_scheduled.emplace_back(m_now + delay.count(), std::move(work));
        };
    }

    // Lets animations that were just started register and take their
    // first frame at the current time, then moves the time on, runs the
    // scheduled work that is due and gives every running animation its
    // frame.
    using QAnimationDriver::advance;
    void advance(std::chrono::milliseconds step)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        advanceAnimation();
        m_now += step.count();
        runDueWork();
        advanceAnimation();
        QCoreApplication::processEvents();
    }

protected:
    // Qt stops the driver once no animation runs and starts it again for
    // the next one.
    void start() override
    {
        m_startedAt = m_now;
        QAnimationDriver::start();
    }

private:
    class Endless : public QAbstractAnimation {
    public:
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override {}
    };

    void runDueWork()
    {
        std::vector<std::function<void()>> due;
        std::erase_if(m_scheduled, [&](auto& scheduled) {
            if (scheduled.first > m_now)
                return false;
            due.push_back(std::move(scheduled.second));
            return true;
        });
        for (const auto& work : due)
            work();
    }

    // The time since the clock was made, and that time at the driver's last start.
    qint64 m_now = 0;
    qint64 m_startedAt = 0;
    std::vector<std::pair<qint64, std::function<void()>>> m_scheduled;
    Endless m_keepsTheDriverRunning;
};

} // namespace vosk::testing
