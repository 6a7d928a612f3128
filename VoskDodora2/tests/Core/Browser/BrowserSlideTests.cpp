// The slide spring of the browser layer, on frames of the test's own times.

#include "Core/Browser/BrowserSlide.h"

#include "Support/ManualFrameDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vosk;

namespace {

// Drives the slide spring frame by frame with timestamps the tests choose and checks its numbers
// against the same integration written out by hand. The fixture's start records each reported
// value and counts the settles, and runFrames moves the test's time on while the driver still
// accepts frames. A slide ends in one of three ways: it settles and reports its target, a restart
// replaces it together with its actions, or cancel stops it silently.
constexpr double slideFrame = 1.0 / 120;

class Slide : public ::testing::Test {
protected:
    Slide()
    {
        auto driver = std::make_unique<vosk::testing::ManualFrameDriver>();
        // The slide owns the driver; this pointer stays usable because the slide lives as long as
        // the fixture.
        frames = driver.get();
        slide = std::make_unique<BrowserSlide>(std::move(driver));
    }

    void start(double from, double to, double velocity)
    {
        slide->start(from, to, velocity, [this](double value) { values.push_back(value); }, [this] { ++settles; });
    }

    // Frames of 1/120 s while the slide runs, at most the limit.
    int runFrames(int limit = 1000)
    {
        int count = 0;
        // The driver answers false once the slide no longer runs, which ends the loop. The limit
        // keeps a slide that never settles from hanging the test.
        while (count < limit && frames->frame(now, now + slideFrame)) {
            now += slideFrame;
            ++count;
        }
        return count;
    }

    vosk::testing::ManualFrameDriver* frames = nullptr;
    std::unique_ptr<BrowserSlide> slide;
    std::vector<double> values;
    int settles = 0;
    double now = 50;
};

// One frame of the slide's spring worked by hand.
std::pair<double, double> handSlideStep(double value, double velocity, double target, double h)
{
    for (int step = 0; step < 8; ++step) {
        // The velocity changes first and the position then uses the new velocity. The constants
        // are those of response 0.45 and damping factor 1.5 in the frame spring's tests.
        velocity += h * (-194.9551486634935 * (value - target) - 20.943951023931955 * velocity);
        value += h * velocity;
    }
    return {value, velocity};
}

TEST_F(Slide, TheFirstFrameIntegratesOverOneFrameInterval)
{
    start(0, 300, 0);
    // Long after the start: the first frame still counts only its own 1/60 s.
    frames->frame(1000, 1000 + 1.0 / 60);
    // There is no earlier frame to measure from, so the interval is target time less timestamp,
    // 1/60 s. Eight substeps make that 1/480 s each.
    const auto [value, velocity] = handSlideStep(0, 0, 300, 1.0 / 480);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], value, 1e-9);
    EXPECT_NEAR(slide->velocity(), velocity, 1e-9);
    EXPECT_EQ(slide->lastTimestamp(), 1000 + 1.0 / 60);
    // The next frame measures from the last target time; a stall counts as 1/30 s.
    frames->frame(1000.5, 1001);
    // About 0.98 s have passed since the last target time. That is cut to 1/30 s, or 1/240 s a
    // substep, so a stall can't make the spring jump.
    const auto [second, secondVelocity] = handSlideStep(value, velocity, 300, 1.0 / 240);
    EXPECT_NEAR(values.at(1), second, 1e-9);
    EXPECT_NEAR(slide->velocity(), secondVelocity, 1e-9);
}

TEST_F(Slide, ASlideSettlesOnceReportingTheTargetItself)
{
    start(0, 300, 0);
    const int count = runFrames();
    EXPECT_GT(count, 10);
    EXPECT_LT(count, 1000);
    EXPECT_EQ(settles, 1);
    ASSERT_FALSE(values.empty());
    // The last report is exactly 300, while the slide's own value stays where the spring stopped,
    // within half a point.
    EXPECT_EQ(values.back(), 300);
    EXPECT_LT(std::abs(slide->value() - 300), 0.5);
    EXPECT_LT(std::abs(slide->velocity()), 20);
    EXPECT_FALSE(slide->isRunning());
    EXPECT_FALSE(frames->frame(now, now + slideFrame));
}

struct SettleCase {
    double start;
    double velocity;
    // Settles on the first frame.
    bool settlesAtOnce;
};

TEST_F(Slide, ASlideNearAndSlowSettlesOnItsFirstFrame)
{
    // Settling needs both a small distance and a low speed. 99 is a whole point away and one frame
    // hardly moves it. 100 starts on the target, but 40 is still about 34 after a frame, above the
    // limit of 20, so the slide goes on.
    const SettleCase cases[] = {
        {99.7, 0, true},
        {100.3, -5, true},
        {99, 0, false},
        {100, 40, false},
    };
    for (const SettleCase& example : cases) {
        SCOPED_TRACE(example.start);
        values.clear();
        settles = 0;
        start(example.start, 100, example.velocity);
        // The time need not move between cases: each start clears the last timestamp, so this
        // frame counts its own interval again.
        frames->frame(now, now + slideFrame);
        EXPECT_EQ(settles == 1, example.settlesAtOnce);
        if (example.settlesAtOnce) {
            EXPECT_EQ(values, std::vector<double>{100});
            EXPECT_FALSE(slide->isRunning());
        }
        slide->cancel();
    }
}

TEST_F(Slide, ARestartDropsTheRunningSlidesActions)
{
    int firstFrames = 0;
    int firstSettles = 0;
    slide->start(0, 300, 0, [&](double) { ++firstFrames; }, [&] { ++firstSettles; });
    frames->frame(now, now + slideFrame);
    ASSERT_EQ(firstFrames, 1);
    // The new slide takes its value and velocity from the arguments, not from the one it
    // interrupts, and forgets the last timestamp.
    start(500, 400, -100);
    EXPECT_EQ(slide->value(), 500);
    EXPECT_EQ(slide->velocity(), -100);
    EXPECT_FALSE(slide->lastTimestamp().has_value());
    runFrames();
    EXPECT_EQ(firstFrames, 1);
    EXPECT_EQ(firstSettles, 0);
    EXPECT_EQ(settles, 1);
    EXPECT_EQ(values.back(), 400);
}

TEST_F(Slide, CancelStopsWithoutActionsAndKeepsTheNumbers)
{
    // Cancelling before any start must do no harm.
    slide->cancel();
    EXPECT_FALSE(slide->isRunning());
    start(0, 300, 0);
    frames->frame(now, now + slideFrame);
    const double value = slide->value();
    slide->cancel();
    EXPECT_FALSE(slide->isRunning());
    // The value stays where the slide was stopped, so a later slide can be started from it.
    EXPECT_EQ(slide->value(), value);
    EXPECT_EQ(slide->target(), 300);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(settles, 0);
}

} // namespace
