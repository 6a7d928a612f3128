#pragma once

#include "Foundation/Date.h"

#include <QAbstractAnimation>
#include <QCoreApplication>

#include <chrono>
#include <functional>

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

    // Lets animations that were just started register and take their
    // first frame at the current time, then moves the time on and gives
    // every running animation its frame.
    void advance(std::chrono::milliseconds step)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        advanceAnimation();
        m_elapsed += step.count();
        advanceAnimation();
        QCoreApplication::processEvents();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace vosk::testing
