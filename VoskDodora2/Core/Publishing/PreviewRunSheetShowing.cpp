/*
 * Picks the screen by early returns, so the order of the checks is their precedence.
 */
#include "Core/Publishing/PreviewRunSheetShowing.h"

namespace vosk {

PreviewRunSheetShowing PreviewRunSheetShowing::derive(const Inputs& inputs)
{
    if (inputs.isPublishing)
        return {Kind::building, std::nullopt};
    if (inputs.isBuilding && inputs.phase) {
        if (inputs.phase->kind() == PublishPhase::Kind::ready)
            return {Kind::ready, std::nullopt};
        if (inputs.phase->kind() == PublishPhase::Kind::failed && inputs.phase->failure())
            return {Kind::failure, inputs.phase->failure()};
    }
    // Reached too by a followed build that failed without details, and by a finished phase when no
    // build is followed.
    return {inputs.hasPreview ? Kind::earlier : Kind::none, std::nullopt};
}

} // namespace vosk
