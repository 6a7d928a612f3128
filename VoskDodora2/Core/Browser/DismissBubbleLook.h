#pragma once

#include <QSizeF>

namespace vosk {

// How the drag to close draws its bubble for a morph and a presence: the tab
// (morph 0) turning into the round 60-point bubble (morph 1), then shrinking
// into the target as its presence falls to 0.
struct DismissBubbleLook {
    // Never 1 point or less on either side, even for a tab of no height.
    QSizeF size;
    // At most half the shorter side, and never more than 30 once round.
    double cornerRadius = 0;
    // The tab's chevron moves onto the part of the tab inside the overlay.
    double chevronShift = 0;
    double chevronOpacity = 0;
    double globeScale = 0;
    double globeOpacity = 0;
    // The backing and shadow come in as the bubble rounds.
    double backingOpacity = 0;
    double shadowOpacity = 0;
    double presenceScale = 0;
    double opacity = 0;

    bool operator==(const DismissBubbleLook&) const = default;

    // A morph below 0 (a spring's overshoot) draws as 0; above 1 the size
    // goes on past the round bubble while the rest holds.
    static DismissBubbleLook of(double morph, double presence, QSizeF tabSize);
};

} // namespace vosk
