#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace duzudevi {

// One bit for each byte set in a sixteen-byte mask (a vector comparison's
// result), the first byte's the lowest: one instruction on x86-64, the
// bytes' low bits gathered by a multiplication for each half elsewhere.
template<class SixteenByteMask>
uint32_t markedByteBits(const SixteenByteMask& marked)
{
    static_assert(sizeof(SixteenByteMask) == 16, "a mask of sixteen bytes");
#if defined(__SSE2__)
    __m128i lanes;
    std::memcpy(&lanes, &marked, sizeof lanes);
    return uint32_t(_mm_movemask_epi8(lanes));
#else
    static_assert(std::endian::native == std::endian::little, "the halves count bytes from the low end");
    uint64_t halves[2];
    std::memcpy(halves, &marked, sizeof halves);
    constexpr uint64_t lowBits = 0x0101010101010101;
    constexpr uint64_t gather = 0x0102040810204080;
    const auto bitsOf = [](uint64_t half) { return uint32_t((((half & lowBits) * gather) >> 56) & 0xFF); };
    return bitsOf(halves[0]) | (bitsOf(halves[1]) << 8);
#endif
}

// The place of the first byte set in a sixteen-byte mask, 16 when none is.
template<class SixteenByteMask>
int firstMarkedByte(const SixteenByteMask& marked)
{
    return std::countr_zero(markedByteBits(marked) | 0x10000u);
}

// The same among the bytes from place `from` on (0 to 15).
template<class SixteenByteMask>
int firstMarkedByteFrom(const SixteenByteMask& marked, int from)
{
    return from + std::countr_zero((markedByteBits(marked) | 0x10000u) >> from);
}

} // namespace duzudevi
