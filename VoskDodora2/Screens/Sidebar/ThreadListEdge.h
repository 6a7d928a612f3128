#pragma once

#include <QBrush>
#include <QColor>

// Where the top of the thread list fades under the greeting, in pixels from
// the list's top: the fully hidden band and the foot of the fade below it,
// each at rest and when the greeting covers the list.
namespace vosk {

struct ThreadListEdge {
    double hiddenAtRest = 0;
    double hiddenCovered = 0;
    double footAtRest = 0;
    double footCovered = 0;

    bool operator==(const ThreadListEdge&) const = default;

    // The at-rest value at progress 0, the covered one at 1, linear between.
    static double blended(double atRest, double covered, double progress);
    double hidden(double progress) const { return blended(hiddenAtRest, hiddenCovered, progress); }
    double foot(double progress) const { return blended(footAtRest, footCovered, progress); }

    // The solid band over the list's top and the gradient below it.
    struct Fade {
        double bandHeight = 0;
        double gradientHeight = 0;
        bool operator==(const Fade&) const = default;
    };
    Fade fade(double progress) const;

    // How much a row is blurred, by the middle of its frame (in the same
    // coordinates as origin, the list's top): sharp below the fade's zone,
    // growing with the square of how far it rose into it, 10 at its top.
    double rowBlurRadius(double origin, double rowMiddle, double progress) const;

    static constexpr double fadeFootExtra = 6;
    static constexpr double blurFootExtra = 56;
    static constexpr double maximumBlurRadius = 10;
};

// The background at full, 84 %, 50 %, 16 % and no opacity, top to bottom.
QGradientStops threadListFadeStops(const QColor& background);

} // namespace vosk
