/*
 * Reduces the model's state and the sheet's flags to one screen by testing them in a fixed order,
 * so an earlier match hides the later ones. derive settles running work and unpublishing itself
 * and hands a watched run to afterWatching. A result carries a link or a failure, not both.
 */
#include "Core/Publishing/PublishSheetShowing.h"

namespace vosk {
namespace {

PublishSheetShowing afterWatching(const PublishSheetShowing::Inputs& inputs)
{
    // Tested before the phase: a run can end ready and going live still fail, and the ready phase
    // would hide that failure.
    if (inputs.goLiveFailure)
        return PublishSheetShowing::failed(*inputs.goLiveFailure);
    if (!inputs.phase)
        return PublishSheetShowing::of(PublishSheetShowing::Kind::invitation);
    if (inputs.phase->kind() == PublishPhase::Kind::failed && inputs.phase->failure())
        return PublishSheetShowing::failed(*inputs.phase->failure());
    const std::optional<PublishReady>& ready = inputs.phase->readyResult();
    if (inputs.phase->kind() == PublishPhase::Kind::ready && ready && ready->liveURL && !ready->liveURL->isEmpty())
        return PublishSheetShowing::live(*ready->liveURL);
    return PublishSheetShowing::of(PublishSheetShowing::Kind::invitation);
}

} // namespace

PublishSheetShowing PublishSheetShowing::live(QString link)
{
    return {Kind::live, std::move(link), std::nullopt};
}

PublishSheetShowing PublishSheetShowing::failed(PublishFailure failure)
{
    return {Kind::failure, {}, std::move(failure)};
}

PublishSheetShowing PublishSheetShowing::of(Kind kind)
{
    return {kind, {}, std::nullopt};
}

PublishSheetShowing PublishSheetShowing::derive(const Inputs& inputs)
{
    if (inputs.isUnpublishing)
        return of(Kind::unpublishing);
    if (inputs.isBusy)
        return of(Kind::working);
    // Tested before hasWatched, so that a sheet which first followed a run and then unpublished
    // does not return to the old live link.
    if (inputs.hasUnpublished)
        return inputs.unpublishFailure ? failed(*inputs.unpublishFailure) : of(Kind::unpublished);
    if (inputs.hasWatched)
        return afterWatching(inputs);
    return of(Kind::invitation);
}

} // namespace vosk
