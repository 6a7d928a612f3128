/*
 * Derives the whole bar afresh from its inputs: running work hides it whatever the screen, and a
 * publish button appears only on the invitation.
 */
#include "Core/Publishing/PublishSheetBar.h"

#include "Core/Publishing/PublishSheetTexts.h"

namespace vosk {

PublishSheetBar PublishSheetBar::of(const Inputs& inputs)
{
    if (inputs.isPublishing || inputs.isGoingLive || inputs.isUnpublishing)
        return {};
    if (inputs.showing != PublishSheetShowing::Kind::invitation)
        return {true, std::nullopt, false};
    return {true, PublishSheetTexts::publishButtonTitle(inputs.hasLink), inputs.hasLink};
}

} // namespace vosk
