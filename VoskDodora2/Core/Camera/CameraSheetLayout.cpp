/*
 * Maps the controller's state, a photo under review and a capture in progress to what the sheet
 * shows. It keeps no state: the same three inputs give the same layout. The fields start at their
 * defaults, and each case changes only what differs.
 */
#include "Core/Camera/CameraSheetLayout.h"

namespace vosk {

namespace {

using State = TemporaryCameraController::State;

constexpr double capturingShutterOpacity = 0.55;

// The symbol and wording for the three states that end without a picture; the others have no
// message.
std::optional<CameraSheetLayout::Message> messageOf(State state)
{
    switch (state) {
    case State::Denied:
        return CameraSheetLayout::Message{QStringLiteral("camera.fill"), QStringLiteral("camera access is off"),
                                          QStringLiteral("Allow camera access in your system settings to take a photo.")};
    case State::Unavailable:
        return CameraSheetLayout::Message{QStringLiteral("camera.fill"), QStringLiteral("camera unavailable"),
                                          QStringLiteral("This computer does not have an available camera.")};
    case State::Failed:
        return CameraSheetLayout::Message{QStringLiteral("exclamationmark.triangle.fill"),
                                          QStringLiteral("camera unavailable"),
                                          QStringLiteral("Tarnwick could not start the camera.")};
    // Listed by name without a default label, so that compiler warnings can point out a state
    // added later.
    case State::Idle:
    case State::RequestingPermission:
    case State::Configuring:
    case State::Ready:
        break;
    }
    return std::nullopt;
}

} // namespace

CameraSheetLayout CameraSheetLayout::of(State state, bool hasPhoto, bool isCapturing)
{
    CameraSheetLayout layout;
    // Set before the stage is chosen, so the values are filled in even where no shutter is shown.
    layout.shutterOpacity = isCapturing ? capturingShutterOpacity : 1;
    layout.isShutterEnabled = !isCapturing;
    // Returns before the state is looked at: with a photo, even Failed gives the photo with retake
    // and attach, and no message.
    if (hasPhoto) {
        layout.stage = Stage::Photo;
        layout.bottom = Bottom::Retake;
        layout.showsAttach = true;
        return layout;
    }
    switch (state) {
    case State::Idle:
    case State::RequestingPermission:
    case State::Configuring:
        // The bottom stays Nothing, so there is no shutter until the camera is ready.
        layout.stage = Stage::Spinner;
        break;
    case State::Ready:
        layout.stage = Stage::LivePicture;
        layout.bottom = Bottom::Shutter;
        break;
    case State::Denied:
    case State::Unavailable:
    case State::Failed:
        layout.stage = Stage::Message;
        layout.message = messageOf(state);
        break;
    }
    return layout;
}

} // namespace vosk
