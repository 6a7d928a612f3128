#pragma once

#include <cstdint>
#include <memory>

namespace vosk {

// Draws for the drink's layouts and drops: 64-bit outputs and a uniform
// draw in a closed range built from them.
class NoltRandom {
public:
    virtual ~NoltRandom() = default;

    virtual std::uint64_t next() = 0;
    // Uniform in [low, high]: an integer uniform in [0, 2^53] by the
    // multiply-and-reject rule, high itself at the top.
    double uniform(double low, double high);

    // The seeded generator that makes the same layout every run.
    static std::unique_ptr<NoltRandom> seeded(std::uint64_t seed);
    // Draws from the system's random source, for pours.
    static std::unique_ptr<NoltRandom> system();
};

// The published SplitMix64 generator.
class NoltSplitMix final : public NoltRandom {
public:
    explicit NoltSplitMix(std::uint64_t seed) : m_state(seed) { }
    std::uint64_t next() override;

private:
    std::uint64_t m_state;
};

} // namespace vosk
