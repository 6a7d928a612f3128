#pragma once

#include "Core/Publishing/PublishRun.h"
#include "Core/Publishing/PublishWire.h"

#include <optional>

namespace vosk {

// The screen the preview sheet shows, derived from its model's state and
// whether the sheet follows a build: the build's steps, the built preview,
// the build's failure, a preview built earlier, or nothing to open yet.
struct PreviewRunSheetShowing {
    enum class Kind { building, ready, failure, earlier, none };

    // What the derivation reads.
    struct Inputs {
        bool isPublishing = false;
        std::optional<PublishPhase> phase = std::nullopt;
        bool hasPreview = false;
        // The sheet follows a build: only then does a finished phase show.
        bool isBuilding = false;
    };

    Kind kind = Kind::none;
    // For failure.
    std::optional<PublishFailure> failure;

    // The first that holds: a build under way; a followed build's ready or
    // failed end; a preview built earlier; else nothing to open.
    static PreviewRunSheetShowing derive(const Inputs& inputs);

    bool operator==(const PreviewRunSheetShowing&) const = default;
};

} // namespace vosk
