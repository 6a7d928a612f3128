#pragma once

// How the start page comes in: the heading fades in, and the tiles grow and
// fade in one after another. Pure functions of the seconds since the reveal
// began, so a test reads any moment of it.
namespace vosk::StartPageReveal {

// Each tile starts this long after the one before it.
inline constexpr double tileDelaySeconds = 0.04;

struct TileLook {
    double scale = 1;
    double opacity = 1;

    bool operator==(const TileLook&) const = default;
};

// The tile at the index, counted from 0. With reduced motion a tile only
// fades in; otherwise it also grows from 0.4 on a lively spring.
TileLook tileLook(int index, double secondsSinceReveal, bool reducedMotion);
double headingOpacity(double secondsSinceReveal);
// Whether every one of the tiles has come to rest.
bool isSettled(int tileCount, double secondsSinceReveal, bool reducedMotion);

} // namespace vosk::StartPageReveal
