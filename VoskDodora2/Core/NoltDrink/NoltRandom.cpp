/*
 * Turns the 64-bit outputs of either generator, the repeatable seeded one or the one started from
 * std::random_device, into even draws over a closed range.
 */
#include "Core/NoltDrink/NoltRandom.h"

#include <random>

namespace vosk {
namespace {

constexpr std::uint64_t steps = std::uint64_t(1) << 53;
// Outputs whose low product falls below this would make some results more
// likely than others: 2^64 mod (2^53 + 1).
constexpr std::uint64_t rejectBelow = steps - 2047;

class SystemRandom final : public NoltRandom {
public:
    std::uint64_t next() override { return m_engine(); }

private:
    std::mt19937_64 m_engine{std::random_device{}()};
};

} // namespace

double NoltRandom::uniform(double low, double high)
{
    unsigned __int128 product = 0;
    do {
        // The high 64 bits of this 128-bit product are the draw, 0 to 2^53; the low 64 bits decide
        // whether it is kept.
        product = static_cast<unsigned __int128>(next()) * (steps + 1);
    } while (static_cast<std::uint64_t>(product) < rejectBelow);
    const auto draw = static_cast<std::uint64_t>(product >> 64);
    // Returned directly, so the top draw gives exactly high, free of rounding.
    if (draw == steps)
        return high;
    return low + (high - low) * double(draw) * 0x1p-53;
}

std::unique_ptr<NoltRandom> NoltRandom::seeded(std::uint64_t seed)
{
    return std::make_unique<NoltSplitMix>(seed);
}

std::unique_ptr<NoltRandom> NoltRandom::system()
{
    return std::make_unique<SystemRandom>();
}

std::uint64_t NoltSplitMix::next()
{
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace vosk
