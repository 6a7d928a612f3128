#pragma once

#include "Json/FirstMarkedByte.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace duzudevi {

// Hands out the line breaks (CR and LF) of a buffer in order. The bytes are
// tested sixteen at a time into a mask of sixteen-byte lanes over sixty-four
// bytes, and each break is then a count of trailing zeros: a stream chunk is
// searched once, however many lines it holds, with no library call per line.
class LineBreakScanner {
public:
    LineBreakScanner() = default;
    LineBreakScanner(const char* begin, const char* end)
        : m_begin(begin)
        , m_end(end)
        , m_blockStart(begin)
    {
    }

    // The next CR or LF, or the end once there is none.
    [[gnu::always_inline]] const char* next()
    {
        while (m_bits == 0) {
            if (m_hasBlock)
                m_blockStart += blockSize;
            if (m_blockStart >= m_end)
                return m_end;
            m_bits = breaksOfBlock();
            m_hasBlock = true;
        }
        const char* lineBreak = m_blockStart + std::countr_zero(m_bits);
        m_bits &= m_bits - 1;
        return lineBreak;
    }

private:
    static constexpr std::ptrdiff_t blockSize = 64;
    using SixteenBytes = signed char __attribute__((vector_size(16)));

    // One bit for each line break of the sixty-four bytes from m_blockStart,
    // none past the end: where fewer are left, the last sixty-four bytes of
    // the buffer are tested, or a copy for a buffer shorter than that.
    [[gnu::always_inline]] uint64_t breaksOfBlock() const
    {
        const std::ptrdiff_t left = m_end - m_blockStart;
        if (left >= blockSize)
            return breaksOf(m_blockStart);
        if (m_end - m_begin >= blockSize)
            return breaksOf(m_end - blockSize) >> (blockSize - left);
        char copy[blockSize] = {};
        std::memcpy(copy, m_blockStart, size_t(left));
        return breaksOf(copy);
    }

    [[gnu::always_inline]] static uint64_t breaksOf(const char* bytes)
    {
        uint64_t bits = 0;
        for (int lane = 0; lane < 4; ++lane) {
            SixteenBytes sixteen;
            std::memcpy(&sixteen, bytes + 16 * lane, sizeof sixteen);
            bits |= uint64_t(markedByteBits((sixteen == '\n') | (sixteen == '\r'))) << (16 * lane);
        }
        return bits;
    }

    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    const char* m_blockStart = nullptr;
    uint64_t m_bits = 0;
    bool m_hasBlock = false;
};

} // namespace duzudevi
