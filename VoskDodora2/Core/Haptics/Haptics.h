#pragma once

#include <optional>

namespace vosk {

// The taps a touch device plays when a gesture crosses a threshold. The
// chrome says when a tap should be felt; a device without a tap engine does
// nothing (see SilentHaptics).
class Haptics {
public:
    enum class Impact { light, medium, rigid };

    virtual ~Haptics() = default;

    // Readies the impact so that the next tap of it plays without delay.
    virtual void prepare(Impact impact) = 0;
    // One tap; an intensity from 0 to 1, none for the device's own.
    virtual void tap(Impact impact, std::optional<double> intensity = std::nullopt) = 0;
};

} // namespace vosk
