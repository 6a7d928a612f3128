#pragma once

#include <QString>

#include <optional>
#include <vector>

// The release notes sheet's table and whether the sheet is due: the sheet
// shows once per release, the first time a signed-in window's home comes up
// with nothing else on screen. Main thread.
namespace vosk::WhatsNew {

// The release the person acknowledged with Continue.
inline const QString seenReleaseKey = QStringLiteral("home.whatsNewSeenRelease");

struct Item {
    // A system symbol's name; it tells the items of one table apart.
    QString systemImage;
    // A short highlighted line above the text.
    std::optional<QString> note;
    QString text;

    const QString& id() const { return systemImage; }
};

// This run's flags; never stored, all false at launch.
struct Flags {
    // The sheet has appeared in this run.
    bool wasShown = false;
    // The home screen has decided whether to show the sheet, either way.
    bool isDecided = false;
    // The home screen decided to show it and it has not disappeared yet.
    bool isPending = false;

    friend bool operator==(const Flags&, const Flags&) = default;
};

// The build's version: the sheet tells what this build brings.
QString release();
// What this release brings, in the order shown.
const std::vector<Item>& items();

Flags& flags();

// Whether the sheet counts as due (or on screen), so that nothing else
// interrupts the person meanwhile; storedRelease is the text under
// seenReleaseKey.
bool shouldShow(const Flags& flags, const std::optional<QString>& storedRelease);
// The same for this run's flags and the stored release.
bool shouldShow();

} // namespace vosk::WhatsNew
