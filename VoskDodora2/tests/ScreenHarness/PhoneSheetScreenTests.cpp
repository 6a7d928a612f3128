#include "ScreenHarness/ScreenTest.h"

#include "Screens/OtherPlatform/OtherPlatformSheet.h"
#include "Screens/OtherPlatform/PhoneMockup.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Media/LoopingVideoPlayerView.h"
#include "Views/Media/LoopingVideoView.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QScopeGuard>

#include <cmath>

namespace vosk::screens {
namespace {

// The sheet that points to the phone app, over the launched window, with the
// app's shipped demo recording on the phone's screen.
class PhoneSheetScreenTest : public ScreenTest<PhoneSheetScreenTest> {
protected:
    // Colours the recording draws: the prompt's bubble and the preview card
    // that comes in at the end of its seventh second.
    static inline const QColor accent{0xE0, 0x6C, 0x2F};
    static constexpr QRect recordingSize{0, 0, 320, 690};
    static constexpr QRect previewPicture{40, 456, 240, 72};

    void TearDown() override
    {
        ScreenTest::TearDown();
        delete m_sheet.data();
    }

    OtherPlatformSheet* openSheet()
    {
        QWidget* window = shownWindows().value(0);
        if (!window) {
            ADD_FAILURE() << "the app shows no window";
            return nullptr;
        }
        m_sheet = new OtherPlatformSheet(QUrl(QStringLiteral("https://apps.example.com/tarnwick")), window);
        m_sheet->show();
        return m_sheet;
    }

    // The recording's own rectangle in the video widget's coordinates.
    static QRect onScreen(const LoopingVideoView* video, const QRect& inRecording)
    {
        const double scale = double(video->width()) / recordingSize.width();
        return QRect(int(inRecording.x() * scale), int(inRecording.y() * scale), int(inRecording.width() * scale),
            int(inRecording.height() * scale));
    }

    static bool showsItsFirstFrames(LoopingVideoView* video)
    {
        return waitUntil([&] { return video->playerView()->hasFrame() && video->playerView()->alpha() == 1.0; });
    }

private:
    QPointer<OtherPlatformSheet> m_sheet;
};

} // namespace

TEST_F(PhoneSheetScreenTest, ThePhonesScreenPlaysTheRecordingCutToTheScreensShape)
{
    ASSERT_TRUE(PhoneMockup::recordingPath()) << "the app's resources have no demo recording";
    OtherPlatformSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    LoopingVideoView* video = sheet->mockup()->recording();
    ASSERT_TRUE(video);
    ASSERT_TRUE(showsItsFirstFrames(video)) << "the recording never showed a frame";
    EXPECT_TRUE(video->playerView()->hasMask());
    EXPECT_EQ(video->playerView()->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_EQ(video->geometry(), PhoneMockup::screenOn(PhoneMockup::frameIn(sheet->mockup()->size())).toRect());

    // The prompt's bubble comes in within the first second and stays.
    const QRect prompt = onScreen(video, QRect(120, 110, 160, 40));
    EXPECT_TRUE(waitUntil([&] { return Screenshot::of(video).countNear(video, prompt, accent, 40) > prompt.width() * prompt.height() / 3; }))
        << "the recording is not drawn on the phone's screen, at " << video->playerView()->player()->position() << " ms";
    // Outside the mask's rounded corner the phone's frame shows, not the video.
    const Screenshot shot = Screenshot::of(video);
    EXPECT_TRUE(Screenshot::isNear(shot.pixel(video, QPoint(1, 1)), QColor(0x1c, 0x1c, 0x1e), 40))
        << "the video is not cut to the screen's shape";
}

TEST_F(PhoneSheetScreenTest, WithLessMotionThePhoneShowsTheRecordingsStillAtEightSeconds)
{
    ReducedMotion::shared().setOn(true);
    const auto restore = qScopeGuard([] { ReducedMotion::shared().setOn(false); });
    OtherPlatformSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    LoopingVideoView* video = sheet->mockup()->recording();
    ASSERT_TRUE(video);
    ASSERT_TRUE(showsItsFirstFrames(video)) << "the still frame never came";
    EXPECT_NE(video->playerView()->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(waitUntil([&] { return video->playerView()->player()->position() == qint64(PhoneMockup::stillTime * 1000); }))
        << video->playerView()->player()->position();

    // The preview card, which the recording shows only from its seventh second on.
    const QRect preview = onScreen(video, previewPicture);
    EXPECT_TRUE(waitUntil([&] { return Screenshot::of(video).countNear(video, preview, accent, 40) > preview.width() * preview.height() / 2; }))
        << "the phone does not show the recording's moment at eight seconds";
}

} // namespace vosk::screens
