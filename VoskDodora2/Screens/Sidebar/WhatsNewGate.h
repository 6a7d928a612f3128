#pragma once

#include "Core/WhatsNew/WhatsNew.h"

#include <QString>

#include <optional>

namespace vosk {

// The check a sidebar makes each time its column comes on screen: show What's
// New for a release the person has not seen, unless something else is on
// screen (the sheet is not queued), else let the ads ask for tracking.
namespace WhatsNewGate {

struct Decision {
    bool presentsSheet = false;
    bool requestsTracking = false;
    WhatsNew::Flags flags;

    friend bool operator==(const Decision&, const Decision&) = default;
};

// storedRelease: the text under WhatsNew::seenReleaseKey;
// isSomethingOnScreen: a sheet or an opened project is up.
Decision decide(WhatsNew::Flags flags, const std::optional<QString>& storedRelease, bool isSomethingOnScreen);

} // namespace WhatsNewGate

} // namespace vosk
