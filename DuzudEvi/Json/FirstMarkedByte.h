#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace duzudevi {

// The place of the first byte set in a sixteen-byte mask (a vector
// comparison's result), 16 when none is.
template<class SixteenByteMask>
int firstMarkedByte(const SixteenByteMask& marked)
{
    static_assert(sizeof(SixteenByteMask) == 16, "a mask of sixteen bytes");
    static_assert(std::endian::native == std::endian::little, "the halves count bytes from the low end");
    uint64_t halves[2];
    std::memcpy(halves, &marked, sizeof halves);
    if (halves[0])
        return std::countr_zero(halves[0]) / 8;
    if (halves[1])
        return 8 + std::countr_zero(halves[1]) / 8;
    return 16;
}

// The same among the bytes from place `from` on (0 to 15).
template<class SixteenByteMask>
int firstMarkedByteFrom(const SixteenByteMask& marked, int from)
{
    static_assert(sizeof(SixteenByteMask) == 16, "a mask of sixteen bytes");
    uint64_t halves[2];
    std::memcpy(halves, &marked, sizeof halves);
    if (from < 8) {
        if (const uint64_t low = halves[0] >> (8 * from))
            return from + std::countr_zero(low) / 8;
        return halves[1] ? 8 + std::countr_zero(halves[1]) / 8 : 16;
    }
    const uint64_t high = halves[1] >> (8 * (from - 8));
    return high ? from + std::countr_zero(high) / 8 : 16;
}

} // namespace duzudevi
