/*
 * Plays a short clip in the looping video view and checks when it is seen, when it plays and how
 * it recovers. Decoding runs in real time, so the tests wait for frames and positions, while fades
 * follow a clock the tests advance by hand. A green backdrop behind the video tells transparent
 * from drawn pixels. Playback depends on reduced motion, on visibility, on the application's state
 * and on whether the player was stopped or broke off. The last test checks the cropping arithmetic
 * by itself.
 */
#include "Views/Animation/ReducedMotion.h"
#include "Core/Application/AppResources.h"
#include "Views/Media/AspectFill.h"
#include "Views/Media/LoopingVideoPlayerView.h"
#include "Views/Media/LoopingVideoView.h"

#include "ScopedEnvironmentVariable.h"
#include "Support/ManualAnimationClock.h"
#include "TemporaryFolder.h"
#include "TestLocations.h"

#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;

// Ten red frames, then ten blue ones, at ten frames a second.
QUrl redThenBlueClip()
{
    return QUrl::fromLocalFile(QStringLiteral(TARNWICK_FIXTURE_RESOURCES_FOLDER "/../Media/red-then-blue.webm"));
}

// Guards against a hang only.
constexpr int hangGuardMilliseconds = 60000;

// The setting is shared by the whole process, so the earlier value is put back when the guard goes
// out of scope. Create it before the view, which then starts under the wanted setting.
class ScopedReducedMotion {
public:
    explicit ScopedReducedMotion(bool on) : m_saved(ReducedMotion::shared().isOn()) { ReducedMotion::shared().setOn(on); }
    ~ScopedReducedMotion() { ReducedMotion::shared().setOn(m_saved); }

private:
    bool m_saved;
};

// The video over a green backdrop, so that what it leaves transparent shows.
struct Stage {
    QWidget backdrop;
    // The backdrop is the parent and deletes the view.
    LoopingVideoView* video;

    // The still time is in seconds: 1.5 is expected as position 1500 in the player, which counts
    // milliseconds.
    explicit Stage(const QUrl& url, double stillTime = 0, std::optional<QString> maskName = std::nullopt)
    {
        backdrop.setAutoFillBackground(true);
        QPalette palette = backdrop.palette();
        palette.setColor(QPalette::Window, QColor(0, 255, 0));
        backdrop.setPalette(palette);
        auto* layout = new QVBoxLayout(&backdrop);
        layout->setContentsMargins(0, 0, 0, 0);
        video = new LoopingVideoView(url, stillTime, maskName, &backdrop);
        layout->addWidget(video);
        // At this size the pixel at 64, 48 is the centre.
        backdrop.resize(128, 96);
    }

    LoopingVideoPlayerView* player() const { return video->playerView(); }
    // Grabbing draws the widget even while it is hidden, which lets a test look at the stage
    // before showing it.
    QImage screenshot() { return backdrop.grab().toImage(); }
};

// The limits are loose because decoded video seldom gives back the exact colour.
bool isReddish(QColor color)
{
    return color.red() > 180 && color.green() < 80 && color.blue() < 80;
}

bool isBluish(QColor color)
{
    return color.blue() > 180 && color.red() < 80 && color.green() < 80;
}

// What the application says when the desktop moves it to the back or the
// front; the offscreen platform has no such moves of its own.
void setApplicationState(Qt::ApplicationState state)
{
    // Only the signal is sent; the state that the application itself reports does not change. The
    // events are then processed so that queued reactions have run when this returns.
    emit qGuiApp->applicationStateChanged(state);
    QCoreApplication::processEvents();
}

TEST(LoopingVideoViewTests, TheVideoStaysInvisibleUntilItsFirstFrameAndThenFadesIn)
{
    ScopedReducedMotion motion(false);
    testing::ManualAnimationClock clock;
    Stage stage(redThenBlueClip());
    EXPECT_EQ(stage.player()->alpha(), 0);
    EXPECT_EQ(stage.screenshot().pixelColor(64, 48), QColor(0, 255, 0));
    stage.backdrop.show();
    // The frame arrives in real time, but the fade stands still until the clock is advanced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame(); }, hangGuardMilliseconds));
    EXPECT_EQ(stage.player()->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_EQ(stage.player()->player()->loops(), QMediaPlayer::Infinite);

    clock.advance(100ms);
    // Half of the fade has passed after 100 ms and all of it after 200 ms.
    EXPECT_NEAR(stage.player()->alpha(), 0.5, 0.05);
    clock.advance(100ms);
    EXPECT_EQ(stage.player()->alpha(), 1);
    const QImage shot = stage.screenshot();
    const QColor centre = shot.pixelColor(64, 48);
    // Either colour will do, since how far the clip has played by now depends on the machine.
    EXPECT_TRUE(isReddish(centre) || isBluish(centre)) << centre.name().toStdString();
    EXPECT_TRUE(stage.video->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(LoopingVideoViewTests, ReducedMotionShowsTheStillFrameAndNeverPlays)
{
    ScopedReducedMotion motion(true);
    testing::ManualAnimationClock clock;
    // At ten frames a second the red frames fill the first second, so 1.5 seconds lies in the blue
    // half. A red picture would mean that the still time was ignored.
    Stage stage(redThenBlueClip(), 1.5);
    stage.backdrop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame(); }, hangGuardMilliseconds));
    // The first frame can come before the player has reached the still time, so the position is
    // awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->player()->position() == 1500; }, hangGuardMilliseconds))
        << stage.player()->player()->position();
    clock.advance(250ms);
    EXPECT_NE(stage.player()->player()->playbackState(), QMediaPlayer::PlayingState);
    // The picture may follow the position a little later, so the colour is awaited too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isBluish(stage.screenshot().pixelColor(64, 48)); },
                                hangGuardMilliseconds));

    // Back at the front, it still does not play.
    setApplicationState(Qt::ApplicationInactive);
    setApplicationState(Qt::ApplicationActive);
    EXPECT_NE(stage.player()->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_EQ(stage.player()->player()->position(), 1500);
}

TEST(LoopingVideoViewTests, OutOfSightItPausesAndShownAgainItGoesOn)
{
    ScopedReducedMotion motion(false);
    Stage stage(redThenBlueClip());
    stage.backdrop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame(); }, hangGuardMilliseconds));
    // No events are processed between hiding and the check, so the pause has to happen within the
    // hide call itself.
    stage.backdrop.hide();
    EXPECT_EQ(stage.player()->player()->playbackState(), QMediaPlayer::PausedState);
    // Coming to the front does not play a video that is out of sight.
    setApplicationState(Qt::ApplicationInactive);
    // Being at the front is not enough to play: the view must be visible as well.
    setApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(stage.player()->player()->playbackState(), QMediaPlayer::PausedState);
    stage.backdrop.show();
    EXPECT_EQ(stage.player()->player()->playbackState(), QMediaPlayer::PlayingState);
}

TEST(LoopingVideoViewTests, AStoppedVideoIsNeverResumed)
{
    ScopedReducedMotion motion(false);
    Stage stage(redThenBlueClip());
    stage.backdrop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame(); }, hangGuardMilliseconds));
    stage.player()->stop();
    // Stopping also empties the player's source, so the clip is let go and not merely halted.
    EXPECT_TRUE(stage.player()->isStopped());
    EXPECT_EQ(stage.player()->player()->playbackState(), QMediaPlayer::StoppedState);
    EXPECT_TRUE(stage.player()->player()->source().isEmpty());
    setApplicationState(Qt::ApplicationInactive);
    setApplicationState(Qt::ApplicationActive);
    // Both things that resume a paused video are tried, the return to the front and being shown
    // again, and neither may revive a stopped one.
    stage.backdrop.hide();
    stage.backdrop.show();
    EXPECT_EQ(stage.player()->player()->playbackState(), QMediaPlayer::StoppedState);
}

// What the player reports when its video sink gave up on a busy GUI thread.
void breakOffPlayback(QMediaPlayer* player)
{
    // The player is stopped first, so whoever hears the error finds it already stopped. Processing
    // events lets a queued restart run before the caller looks.
    player->stop();
    emit player->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
    QCoreApplication::processEvents();
}

TEST(LoopingVideoViewTests, PlaybackThatBreaksOffAfterItsFirstFramesStartsAgainAFewTimes)
{
    ScopedReducedMotion motion(false);
    Stage stage(redThenBlueClip());
    stage.backdrop.show();
    QMediaPlayer* player = stage.player()->player();
    // The position must have moved as well, so that the break hits a video that was really
    // playing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame() && player->position() > 0; }, hangGuardMilliseconds));

    // A loaded machine can make the real sink give up too: those breaks count
    // against the same restarts, so the test counts every break it sees.
    QSignalSpy breaks(player, &QMediaPlayer::errorOccurred);
    // The loop allows one break more than there are restarts. If the constant were 3, the first
    // three breaks would be followed by a restart and the fourth would leave the player stopped.
    for (int ours = 0; ours <= LoopingVideoPlayerView::restartsAfterBreaks; ++ours) {
        breakOffPlayback(player);
        // Ends early when breaks of the real sink have used up some of the restarts; the count
        // after the loop includes those.
        if (player->playbackState() == QMediaPlayer::StoppedState)
            break;
        EXPECT_EQ(player->source(), redThenBlueClip());
        // Waits until the restarted clip moves, so that the next break again hits running
        // playback.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->position() > 0; }, hangGuardMilliseconds))
            << "the video did not go on after break " << breaks.count();
    }
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState) << "a video that keeps breaking is given up";
    EXPECT_EQ(breaks.count(), LoopingVideoPlayerView::restartsAfterBreaks + 1)
        << "it is given up only after its restarts are used";
}

TEST(LoopingVideoViewTests, AStartAgainThatStaysAtTheFilesStartIsMadeOnceMore)
{
    ScopedReducedMotion motion(false);
    Stage stage(redThenBlueClip());
    stage.backdrop.show();
    QMediaPlayer* player = stage.player()->player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame() && player->position() > 0; }, hangGuardMilliseconds));

    breakOffPlayback(player);
    ASSERT_EQ(player->playbackState(), QMediaPlayer::PlayingState) << "the video starts again after a break";
    // What a busy machine's player sometimes does with that start: it stays at the file's start.
    player->pause();
    // No error is reported this time, so the next start can only come from noticing that the
    // position stays at 0.
    player->setPosition(0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return player->playbackState() == QMediaPlayer::PlayingState && player->position() > 0; },
                                hangGuardMilliseconds))
        << "a start again that never moved is left standing";
}

TEST(LoopingVideoViewTests, AFileThatCannotBePlayedLeavesTheViewTransparent)
{
    // Declared before the stage, so the file outlives the player that has it open.
    testsupport::TemporaryFolder folder;
    const QString broken = folder.writeFile("broken.webm", "not a video");
    Stage stage(QUrl::fromLocalFile(broken));
    // The spy begins after the view is built, so it counts only a source that is set again later.
    QSignalSpy sourceChanges(stage.player()->player(), &QMediaPlayer::sourceChanged);
    stage.backdrop.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Either sign is enough, as a media backend may report the failure as a status or as
            // an error.
            return stage.player()->player()->mediaStatus() == QMediaPlayer::InvalidMedia
                || stage.player()->player()->error() != QMediaPlayer::NoError;
        },
        hangGuardMilliseconds));
    // Gives a queued restart the chance to run, so that a count of zero means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(stage.player()->alpha(), 0);
    EXPECT_EQ(stage.screenshot().pixelColor(64, 48), QColor(0, 255, 0));
    EXPECT_EQ(sourceChanges.count(), 0) << "a file that never gave a frame is started again";
}

TEST(LoopingVideoViewTests, TheMaskCutsTheVideoAndFollowsTheViewsSize)
{
    ScopedReducedMotion motion(false);
    testing::ManualAnimationClock clock;
    testsupport::TemporaryFolder resources;
    // Set before the stage is made, so that the mask's name is looked up in the temporary folder.
    testsupport::ScopedEnvironmentVariable variable{AppResources::overrideVariable, resources.path().toUtf8()};
    // Opaque on the left half, transparent on the right.
    QImage mask(20, 10, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            mask.setPixelColor(x, y, Qt::white);
    // The folder must exist first, because saving an image does not create it.
    resources.makeFolder("Images");
    ASSERT_TRUE(mask.save(resources.filePath("Images/screen.png")));

    Stage stage(redThenBlueClip(), 0, QStringLiteral("screen"));
    ASSERT_TRUE(stage.player()->hasMask());
    stage.backdrop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.player()->hasFrame(); }, hangGuardMilliseconds));
    // Longer than the 200 ms fade, so the video is fully opaque when its pixels are read.
    clock.advance(250ms);
    QImage shot = stage.screenshot();
    // The mask is stretched from 20 to 128 pixels, which puts its edge at 64: 32 lies in the
    // opaque half and 96 in the transparent one.
    EXPECT_FALSE(shot.pixelColor(32, 48) == QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(96, 48), QColor(0, 255, 0));

    stage.backdrop.resize(256, 96);
    QCoreApplication::processEvents();
    shot = stage.screenshot();
    // At width 256 the edge moves to 128. A mask still cut for the old width would end at 64 and
    // leave 120 green.
    EXPECT_FALSE(shot.pixelColor(120, 48) == QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(136, 48), QColor(0, 255, 0));

    // A name without an image gives an unmasked video, not a failure.
    Stage unmasked(redThenBlueClip(), 0, QStringLiteral("no-such-image"));
    EXPECT_FALSE(unmasked.player()->hasMask());
}

TEST(LoopingVideoViewTests, AspectFillCropsAndNeverLetterboxes)
{
    // The target is square, so a 50 by 50 piece is taken and 25 is cut from each side.
    EXPECT_EQ(AspectFill::sourceRect(QSizeF(100, 50), QSizeF(50, 50)), QRectF(25, 0, 50, 50));
    // Filling 480 by 320 from a width of 90 scales by 16/3, so 320 needs only 60 of the 160 rows,
    // and (160 - 60) / 2 puts them at 50.
    EXPECT_EQ(AspectFill::sourceRect(QSizeF(90, 160), QSizeF(480, 320)), QRectF(0, 50, 90, 60));
    // A source without width has no proportions to fill with and gives an empty rectangle.
    EXPECT_EQ(AspectFill::sourceRect(QSizeF(0, 10), QSizeF(10, 10)), QRectF());
}

} // namespace
} // namespace vosk
