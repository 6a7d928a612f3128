/*
 * Pins down what CameraSheetLayout::of returns for a controller state, a photo flag and a
 * capturing flag. No camera or controller runs here: the tests pass the three inputs straight in
 * and compare the returned value. The first covers the choice of stage, bottom area and attach
 * button, the second the look of the shutter, the third the text shown in the states that end
 * without a picture.
 */
#include "Core/Camera/CameraSheetLayout.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using TemporaryCameraControllerState = TemporaryCameraController::State;
using Stage = CameraSheetLayout::Stage;
using Bottom = CameraSheetLayout::Bottom;

// A photo outranks the state: Failed with a photo gives Photo, Retake and attach, while Failed
// without one gives Message and Nothing.
TEST(CameraSheetLayoutTests, ThePhotoDecidesFirstThenTheState)
{
    struct Case {
        TemporaryCameraControllerState state;
        bool hasPhoto;
        bool isCapturing;
        Stage stage;
        Bottom bottom;
        bool showsAttach;
    };
    const Case cases[] = {
        {TemporaryCameraControllerState::Idle, false, false, Stage::Spinner, Bottom::Nothing, false},
        {TemporaryCameraControllerState::RequestingPermission, false, false, Stage::Spinner, Bottom::Nothing, false},
        {TemporaryCameraControllerState::Configuring, false, false, Stage::Spinner, Bottom::Nothing, false},
        {TemporaryCameraControllerState::Ready, false, false, Stage::LivePicture, Bottom::Shutter, false},
        {TemporaryCameraControllerState::Ready, false, true, Stage::LivePicture, Bottom::Shutter, false},
        {TemporaryCameraControllerState::Ready, true, false, Stage::Photo, Bottom::Retake, true},
        {TemporaryCameraControllerState::Denied, false, false, Stage::Message, Bottom::Nothing, false},
        {TemporaryCameraControllerState::Unavailable, false, false, Stage::Message, Bottom::Nothing, false},
        {TemporaryCameraControllerState::Failed, false, false, Stage::Message, Bottom::Nothing, false},
        {TemporaryCameraControllerState::Failed, true, false, Stage::Photo, Bottom::Retake, true},
    };
    for (const Case& c : cases) {
        // Packs the inputs into one number for the failure output: divided by 4 it gives the
        // state's value, and the remainder is 2 with a photo, 1 while capturing.
        SCOPED_TRACE(static_cast<int>(c.state) * 4 + c.hasPhoto * 2 + c.isCapturing);
        const CameraSheetLayout layout = CameraSheetLayout::of(c.state, c.hasPhoto, c.isCapturing);
        EXPECT_EQ(layout.stage, c.stage);
        EXPECT_EQ(layout.bottom, c.bottom);
        EXPECT_EQ(layout.showsAttach, c.showsAttach);
        // Checked in both directions, so a message left over on any other stage fails as well.
        EXPECT_EQ(layout.message.has_value(), c.stage == Stage::Message);
    }
}

TEST(CameraSheetLayoutTests, TheShutterDimsAndRefusesWhileAPhotoIsOnItsWay)
{
    const CameraSheetLayout idle = CameraSheetLayout::of(TemporaryCameraControllerState::Ready, false, false);
    EXPECT_DOUBLE_EQ(idle.shutterOpacity, 1);
    EXPECT_TRUE(idle.isShutterEnabled);
    // Differs from the call above in isCapturing alone, so the dimming and the refusal can come
    // from nothing else.
    const CameraSheetLayout capturing = CameraSheetLayout::of(TemporaryCameraControllerState::Ready, false, true);
    EXPECT_DOUBLE_EQ(capturing.shutterOpacity, 0.55);
    EXPECT_FALSE(capturing.isShutterEnabled);
}

TEST(CameraSheetLayoutTests, EachFinalStateSaysWhyInTheLinuxWording)
{
    using Message = CameraSheetLayout::Message;
    // The parentheses around the braced Message keep the macro from splitting its arguments at the
    // commas inside.
    EXPECT_EQ(CameraSheetLayout::of(TemporaryCameraControllerState::Denied, false, false).message,
              (Message{"camera.fill", "camera access is off",
                       "Allow camera access in your system settings to take a photo."}));
    EXPECT_EQ(CameraSheetLayout::of(TemporaryCameraControllerState::Unavailable, false, false).message,
              (Message{"camera.fill", "camera unavailable", "This computer does not have an available camera."}));
    EXPECT_EQ(CameraSheetLayout::of(TemporaryCameraControllerState::Failed, false, false).message,
              (Message{"exclamationmark.triangle.fill", "camera unavailable", "Tarnwick could not start the camera."}));
}

} // namespace
} // namespace vosk
