#pragma once

#include "Core/Publishing/PublishRun.h"
#include "Core/Publishing/PublishWire.h"

#include <QString>

#include <optional>

namespace vosk {

// The screen the publish sheet shows, derived from its model's state and
// the sheet's own two flags: the live link, a failure, the offer to publish,
// the work in progress, the site going offline, or the site taken offline.
struct PublishSheetShowing {
    enum class Kind { live, failure, invitation, working, unpublishing, unpublished };

    // What the derivation reads.
    struct Inputs {
        std::optional<PublishPhase> phase = std::nullopt;
        bool isBusy = false;
        bool isUnpublishing = false;
        std::optional<PublishFailure> goLiveFailure = std::nullopt;
        std::optional<PublishFailure> unpublishFailure = std::nullopt;
        // The sheet followed a run: only then does a finished phase show.
        bool hasWatched = false;
        // The person confirmed Unpublish in this sheet.
        bool hasUnpublished = false;
    };

    Kind kind = Kind::invitation;
    // For live.
    QString link;
    // For failure.
    std::optional<PublishFailure> failure;

    static PublishSheetShowing live(QString link);
    static PublishSheetShowing failed(PublishFailure failure);
    static PublishSheetShowing of(Kind kind);

    // The first that holds: unpublishing; busy: working; after Unpublish: its
    // failure or unpublished; after watching a run: the go-live failure, the
    // live link of a ready phase, the run's failure, else the invitation;
    // otherwise the invitation. A ready phase without a live link (a preview)
    // invites, as does one whose live link is empty.
    static PublishSheetShowing derive(const Inputs& inputs);

    bool operator==(const PublishSheetShowing&) const = default;
};

} // namespace vosk
