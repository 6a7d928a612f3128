#pragma once

#include "Core/Publishing/PublishSheetShowing.h"

#include <QString>

#include <optional>

namespace vosk {

// The publish sheet's bottom bar: gone while work runs (so the sheet cannot
// be closed then), else Close, led on the invitation by the publish button
// and, for a site with a link, by Unpublish.
struct PublishSheetBar {
    struct Inputs {
        PublishSheetShowing::Kind showing = PublishSheetShowing::Kind::invitation;
        bool isPublishing = false;
        bool isGoingLive = false;
        bool isUnpublishing = false;
        bool hasLink = false;
    };

    bool isShown = false;
    // "Publish" or "Publish Changes"; none off the invitation.
    std::optional<QString> publishTitle;
    bool offersUnpublish = false;

    static PublishSheetBar of(const Inputs& inputs);

    bool operator==(const PublishSheetBar&) const = default;
};

} // namespace vosk
