#pragma once

namespace vosk {

// The spring with which the browser's chrome animates a change it shows:
// response is the period of the undamped spring in seconds, and a damping
// fraction of 1 settles without overshoot, below 1 with a little.
struct ChromeSpring {
    double response = 0;
    double dampingFraction = 1;

    bool operator==(const ChromeSpring&) const = default;
};

// The app's interface spring, on which most changes of the chrome move.
inline constexpr ChromeSpring interfaceSpring{0.38, 0.86};

} // namespace vosk
