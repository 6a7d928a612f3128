#pragma once

#include "Core/Haptics/Haptics.h"

namespace vosk {

// The haptics of a desktop: Linux computers have no tap engine, so every
// prepare and tap does nothing.
class SilentHaptics final : public Haptics {
public:
    static SilentHaptics& shared();

    void prepare(Impact impact) override;
    void tap(Impact impact, std::optional<double> intensity = std::nullopt) override;
};

} // namespace vosk
