#pragma once

#include "Core/Haptics/Haptics.h"

#include <optional>
#include <vector>

namespace vosk::testing {

// Haptics that keep every prepare and tap, in order, for a test to read.
class RecordingHaptics final : public Haptics {
public:
    struct Tap {
        Impact impact;
        std::optional<double> intensity;

        bool operator==(const Tap&) const = default;
    };

    void prepare(Impact impact) override { prepared.push_back(impact); }
    void tap(Impact impact, std::optional<double> intensity = std::nullopt) override { taps.push_back({impact, intensity}); }

    void clear()
    {
        prepared.clear();
        taps.clear();
    }

    std::vector<Impact> prepared;
    std::vector<Tap> taps;
};

} // namespace vosk::testing
