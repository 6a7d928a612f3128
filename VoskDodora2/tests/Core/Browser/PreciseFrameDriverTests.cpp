// The application's frame driver on its real timer: what each frame says and
// how the action is replaced and stopped. The waits only guard a hang.

#include "Core/Browser/PreciseFrameDriver.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vosk;

namespace {

TEST(PreciseFrameDriver, FramesAimOneTickAheadOnAClockThatNeverGoesBack)
{
    PreciseFrameDriver driver;
    std::vector<DisplayFrame> frames;
    driver.start([&](const DisplayFrame& frame) { frames.push_back(frame); });
    EXPECT_TRUE(driver.isRunning());
    ASSERT_TRUE(testsupport::waitUntil([&] { return frames.size() >= 3; }));
    for (std::size_t index = 0; index < frames.size(); ++index) {
        EXPECT_DOUBLE_EQ(frames[index].targetTimestamp - frames[index].timestamp, 0.008);
        if (index > 0) {
            EXPECT_GE(frames[index].timestamp, frames[index - 1].timestamp);
        }
    }
}

TEST(PreciseFrameDriver, AStartWhileRunningOnlyReplacesTheAction)
{
    PreciseFrameDriver driver;
    int first = 0;
    int second = 0;
    driver.start([&](const DisplayFrame&) { ++first; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return first > 0; }));
    driver.start([&](const DisplayFrame&) { ++second; });
    const int firstFrames = first;
    ASSERT_TRUE(testsupport::waitUntil([&] { return second > 1; }));
    EXPECT_EQ(first, firstFrames);
}

TEST(PreciseFrameDriver, AnActionMayStopTheDriver)
{
    PreciseFrameDriver driver;
    int frames = 0;
    driver.start([&](const DisplayFrame&) {
        ++frames;
        driver.stop();
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return frames > 0; }));
    EXPECT_FALSE(driver.isRunning());
    // No frame comes once stopped: the driver's own frames would count on.
    PreciseFrameDriver witness;
    int witnessFrames = 0;
    witness.start([&](const DisplayFrame&) { ++witnessFrames; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return witnessFrames >= 3; }));
    EXPECT_EQ(frames, 1);
}

} // namespace
