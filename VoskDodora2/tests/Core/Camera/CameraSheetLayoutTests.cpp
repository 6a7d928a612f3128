#include "Core/Camera/CameraSheetLayout.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using State = TemporaryCameraController::State;
using Stage = CameraSheetLayout::Stage;
using Bottom = CameraSheetLayout::Bottom;

TEST(CameraSheetLayoutTests, ThePhotoDecidesFirstThenTheState)
{
    struct Case {
        State state;
        bool hasPhoto;
        bool isCapturing;
        Stage stage;
        Bottom bottom;
        bool showsAttach;
    };
    const Case cases[] = {
        {State::Idle, false, false, Stage::Spinner, Bottom::Nothing, false},
        {State::RequestingPermission, false, false, Stage::Spinner, Bottom::Nothing, false},
        {State::Configuring, false, false, Stage::Spinner, Bottom::Nothing, false},
        {State::Ready, false, false, Stage::LivePicture, Bottom::Shutter, false},
        {State::Ready, false, true, Stage::LivePicture, Bottom::Shutter, false},
        {State::Ready, true, false, Stage::Photo, Bottom::Retake, true},
        {State::Denied, false, false, Stage::Message, Bottom::Nothing, false},
        {State::Unavailable, false, false, Stage::Message, Bottom::Nothing, false},
        {State::Failed, false, false, Stage::Message, Bottom::Nothing, false},
        {State::Failed, true, false, Stage::Photo, Bottom::Retake, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 4 + c.hasPhoto * 2 + c.isCapturing);
        const CameraSheetLayout layout = CameraSheetLayout::of(c.state, c.hasPhoto, c.isCapturing);
        EXPECT_EQ(layout.stage, c.stage);
        EXPECT_EQ(layout.bottom, c.bottom);
        EXPECT_EQ(layout.showsAttach, c.showsAttach);
        EXPECT_EQ(layout.message.has_value(), c.stage == Stage::Message);
    }
}

TEST(CameraSheetLayoutTests, TheShutterDimsAndRefusesWhileAPhotoIsOnItsWay)
{
    const CameraSheetLayout idle = CameraSheetLayout::of(State::Ready, false, false);
    EXPECT_DOUBLE_EQ(idle.shutterOpacity, 1);
    EXPECT_TRUE(idle.isShutterEnabled);
    const CameraSheetLayout capturing = CameraSheetLayout::of(State::Ready, false, true);
    EXPECT_DOUBLE_EQ(capturing.shutterOpacity, 0.55);
    EXPECT_FALSE(capturing.isShutterEnabled);
}

TEST(CameraSheetLayoutTests, EachFinalStateSaysWhyInTheLinuxWording)
{
    using Message = CameraSheetLayout::Message;
    EXPECT_EQ(CameraSheetLayout::of(State::Denied, false, false).message,
              (Message{"camera.fill", "camera access is off",
                       "Allow camera access in your system settings to take a photo."}));
    EXPECT_EQ(CameraSheetLayout::of(State::Unavailable, false, false).message,
              (Message{"camera.fill", "camera unavailable", "This computer does not have an available camera."}));
    EXPECT_EQ(CameraSheetLayout::of(State::Failed, false, false).message,
              (Message{"exclamationmark.triangle.fill", "camera unavailable", "Tarnwick could not start the camera."}));
}

} // namespace
} // namespace vosk
