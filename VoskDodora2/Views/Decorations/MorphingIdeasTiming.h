#pragma once

#include <QSizeF>

#include <optional>

// The clock of the cycling example ideas: every 2.4 seconds one idea holds
// still for 1.4 seconds and then melts into the next during one second,
// eased so that it leaves and lands gently; the caption changes halfway.
// Pure functions of the seconds since the decoration was created.
namespace vosk::MorphingIdeasTiming {

constexpr double cycleSeconds = 2.4;
constexpr double holdSeconds = 1.4;
constexpr double morphSeconds = 1.0;
constexpr int ideaCount = 10;
// The drawing's design area in points; a smaller canvas shrinks it.
constexpr double designWidth = 231;
constexpr double designHeight = 143;
// The blur at the middle of a morph at full scale, in points.
constexpr double largestBlur = 9;
// The caption's roll to its next text: a spring of this response that
// settles without overshoot.
constexpr double captionSpringResponse = 0.5;

struct Frame {
    // The idea melting away and the one coming in (the next one).
    int outgoing = 0;
    int incoming = 1;
    // 0 while the outgoing idea holds still, 1 when the morph is done.
    double progress = 0;
    // The idea whose caption is shown.
    int caption = 0;

    bool operator==(const Frame&) const = default;
};

// The frame a number of seconds after creation; before creation counts as
// at creation.
Frame frameAt(double elapsedSeconds);
// The frame a number of seconds after creation without the morph: the
// outgoing idea still, with its caption (for reduced motion).
Frame stillFrameAt(double elapsedSeconds);

// How far the caption's roll to the caption shown has come (0 to 1, and
// exactly 1 once it has settled); none before the first caption change.
std::optional<double> captionRollAt(double elapsedSeconds);

// When, in seconds after creation, the picture moves again, while it stands
// still at the given moment (an idea holding and its caption settled); none
// while it moves.
std::optional<double> stillUntil(double elapsedSeconds);

// The drawing's scale on a canvas: as much of the design area as fits, but
// never enlarged.
double fitFactor(QSizeF canvas);
// The blur radius in points: none while an idea holds still, largest at the
// middle of a morph.
double blurRadius(double fitFactor, double progress);
// The opacities of the two ideas: the outgoing one fully drawn until the
// middle of the morph, the incoming one fully drawn from the middle on.
double outgoingOpacity(double progress);
double incomingOpacity(double progress);

} // namespace vosk::MorphingIdeasTiming
