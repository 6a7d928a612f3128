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

} // namespace duzudevi
