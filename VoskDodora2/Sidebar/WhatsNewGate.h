#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What this run of the application knows of the What's New sheet.
struct WhatsNewLaunchFlags {
    // The sheet was marked seen in this run.
    bool seenThisLaunch = false;
    // A sidebar has made the check in this run, whatever it decided.
    bool decidedThisLaunch = false;
    // The sheet is on screen or about to be.
    bool isShowing = false;

    friend bool operator==(const WhatsNewLaunchFlags&, const WhatsNewLaunchFlags&) = default;
};

// The check a sidebar makes each time its column comes on screen: show What's
// New for a release the person has not seen, unless something else is on
// screen (the sheet is not queued), else let the ads ask for tracking.
namespace WhatsNewGate {

inline const QString seenReleaseKey = QStringLiteral("home.whatsNewSeenRelease");
inline const QString currentRelease = QStringLiteral("2.2");

struct Decision {
    bool presentsSheet = false;
    bool requestsTracking = false;
    WhatsNewLaunchFlags flags;

    friend bool operator==(const Decision&, const Decision&) = default;
};

// storedRelease: the text under seenReleaseKey; isSomethingOnScreen: a sheet
// or an opened project is up.
Decision decide(WhatsNewLaunchFlags flags, const std::optional<QString>& storedRelease, bool isSomethingOnScreen);

// The flags of this run, shared by every window. Main thread.
WhatsNewLaunchFlags& launchFlags();

} // namespace WhatsNewGate

} // namespace vosk
