/*
 * Takes single frames from a generated video of 64 by 48 at ten frames a second, where the grey of
 * a frame tells its number. That lets the tests check which frame was given as well as its size
 * and the time reported for it.
 */
#include "Core/DeviceData/Photos/VideoFrameGrabber.h"
#include "MediaFixtures.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace vosk {
namespace {

class VideoFrameGrabberTests : public ::testing::Test {
protected:
    // Made anew for each test, because the folder goes with the fixture.
    void SetUp() override { numbered = photostests::makeNumberedFrames(folder.filePath("numbered.mov")); }

    // The default side of 768 is far above the video's 64, so frames keep their size unless a test
    // asks for less.
    VideoFrame frame(const QString& path, double at, int largestSide = 768)
    {
        const VideoFrameGrabber grabber(path, 0, largestSide, {});
        return testsupport::runTask(grabber.frame(at, at));
    }

    QTemporaryDir folder;
    QString numbered;
};

struct FrameCase {
    double at;
    // At 10 frames a second, the frame on screen at the time.
    int frameNumber;
    double actual;
};

TEST_F(VideoFrameGrabberTests, GivesTheFrameOnScreenAtTheTime)
{
    // The time goes down to the start of a frame, not to the nearest one: 1.39 lies in frame 13,
    // which began at 1.3, and 2.95 still gives frame 29.
    const std::vector<FrameCase> cases{{0.0, 0, 0.0}, {0.05, 0, 0.0}, {1.25, 12, 1.2},
                                       {1.3, 13, 1.3}, {1.39, 13, 1.3}, {2.95, 29, 2.9}};
    for (const FrameCase& row : cases) {
        const VideoFrame taken = frame(numbered, row.at);
        ASSERT_FALSE(taken.image.isNull()) << row.at;
        // The pixel at the centre of the picture.
        EXPECT_EQ(photostests::frameNumberOfGrey(qGray(taken.image.pixel(32, 24))), row.frameNumber) << row.at;
        EXPECT_NEAR(taken.actual, row.actual, 1e-6) << row.at;
        EXPECT_EQ(taken.requested, row.at);
    }
}

TEST_F(VideoFrameGrabberTests, ScalesDownToTheLargestSideButNeverUp)
{
    EXPECT_EQ(frame(numbered, 1, 32).image.size(), QSize(32, 24));
    EXPECT_EQ(frame(numbered, 1, 1568).image.size(), QSize(64, 48));
}

TEST_F(VideoFrameGrabberTests, AVideoStoredTurnedComesOutUpright)
{
    const QString turned = photostests::makeVideo(folder.filePath("turned.mov"),
                                                  {"-i", numbered, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    // The copied stream still holds 64 by 48 and only a turn is noted, so the sides must be
    // swapped on reading.
    EXPECT_EQ(frame(turned, 1).image.size(), QSize(48, 64));
}

TEST_F(VideoFrameGrabberTests, BeforeThePictureStartsTheFirstFrameIsGiven)
{
    // The sound starts at 0, the picture half a second later.
    const QString late = photostests::makeVideo(
        folder.filePath("late.mov"), {"-f", "lavfi", "-i", "sine=d=3", "-itsoffset", "0.5", "-i", numbered, "-map", "0:a",
                                      "-map", "1:v", "-c:v", "copy", "-c:a", "aac"});
    const VideoFrame taken = frame(late, 0.2);
    EXPECT_EQ(photostests::frameNumberOfGrey(qGray(taken.image.pixel(32, 24))), 0);
    // The time reported is where the picture begins, not the 0.2 asked for.
    EXPECT_NEAR(taken.actual, 0.5, 0.03);
}

} // namespace
} // namespace vosk
