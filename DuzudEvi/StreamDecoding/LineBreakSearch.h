#pragma once

#include "Json/FirstMarkedByte.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace duzudevi {

// Finds the line breaks of an event stream sixteen bytes at a time, inline:
// the decoder looks for them in every chunk, and a library call for each
// line cost more than the search itself.
class LineBreakSearch {
public:
    // The first LF in [from, end), or end. The buffer starts at begin: the
    // last few bytes are tested as the sixteen that end it where it has them.
    [[gnu::always_inline]] static const char* firstLineFeed(const char* from, const char* end, const char* begin)
    {
        return firstMarked(from, end, begin, [](SixteenBytes bytes) { return bytes == '\n'; });
    }

    // The first CR or LF in [from, end), or end.
    [[gnu::always_inline]] static const char* firstLineBreak(const char* from, const char* end, const char* begin)
    {
        return firstMarked(from, end, begin, [](SixteenBytes bytes) { return (bytes == '\n') | (bytes == '\r'); });
    }

private:
    // Sixteen bytes as one value, compared all at once with the processor's
    // vector instructions (SSE2 on x86-64, NEON on ARM).
    using SixteenBytes = signed char __attribute__((vector_size(16)));

    template<class Marks>
    [[gnu::always_inline]] static const char* firstMarked(const char* from, const char* end, const char* begin, Marks marks)
    {
        SixteenBytes bytes;
        for (; end - from >= std::ptrdiff_t(sizeof bytes); from += sizeof bytes) {
            std::memcpy(&bytes, from, sizeof bytes);
            if (const int place = firstMarkedByte(marks(bytes)); place < int(sizeof bytes))
                return from + place;
        }
        const int left = int(end - from);
        if (left == 0)
            return end;
        const int passed = int(sizeof bytes) - left;
        if (from - begin >= passed) {
            std::memcpy(&bytes, end - sizeof bytes, sizeof bytes);
            return end - sizeof bytes + firstMarkedByteFrom(marks(bytes), passed);
        }
        // A short buffer: its bytes are copied, zeros (no line break) after them.
        bytes = SixteenBytes{};
        std::memcpy(&bytes, from, size_t(left));
        return from + std::min(firstMarkedByte(marks(bytes)), left);
    }
};

} // namespace duzudevi
