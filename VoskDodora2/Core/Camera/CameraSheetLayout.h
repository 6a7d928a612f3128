#pragma once

#include "Core/Camera/TemporaryCameraController.h"

#include <QString>

#include <optional>

namespace vosk {

// What the camera sheet shows for one moment of its controller: the stage,
// the control under it and whether "attach" is offered. A photo under review
// decides all three before the state does.
struct CameraSheetLayout {
    enum class Stage { Spinner, LivePicture, Photo, Message };
    enum class Bottom { Nothing, Shutter, Retake };

    struct Message {
        QString symbolName;
        QString title;
        QString text;
        bool operator==(const Message&) const = default;
    };

    Stage stage = Stage::Spinner;
    Bottom bottom = Bottom::Nothing;
    bool showsAttach = false;
    // The shutter dims and ignores presses while a photo is on its way.
    double shutterOpacity = 1;
    bool isShutterEnabled = true;
    std::optional<Message> message;

    static CameraSheetLayout of(TemporaryCameraController::State state, bool hasPhoto, bool isCapturing);

    bool operator==(const CameraSheetLayout&) const = default;
};

} // namespace vosk
