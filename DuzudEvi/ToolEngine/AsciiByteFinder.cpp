#include "ToolEngine/AsciiByteFinder.h"

#include "Json/FirstMarkedByte.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace duzudevi {

namespace {

// Four vectors, one bit of a 64-bit mask for each byte.
constexpr qsizetype byteFinderBlockSize = 64;

} // namespace

AsciiByteFinder::AsciiByteFinder(const std::array<Span, mostRanges>& spans, size_t spanCount)
    : m_spans(spans)
    , m_spanCount(spanCount)
{
}

std::optional<AsciiByteFinder> AsciiByteFinder::of(const AsciiByteSet& bytes)
{
    const std::vector<AsciiByteSet::Range> ranges = bytes.ranges();
    if (ranges.empty() || ranges.size() > mostRanges)
        return std::nullopt;
    std::array<Span, mostRanges> spans{};
    for (size_t index = 0; index < ranges.size(); ++index) {
        spans[index] = {static_cast<unsigned char>(ranges[index].first),
                        static_cast<unsigned char>(ranges[index].second - ranges[index].first)};
    }
    return AsciiByteFinder(spans, ranges.size());
}

qsizetype AsciiByteFinder::next(QByteArrayView text, qsizetype from) const
{
    switch (m_spanCount) {
    case 1:
        return nextOneOf<1>(text, from);
    case 2:
        return nextOneOf<2>(text, from);
    case 3:
        return nextOneOf<3>(text, from);
    default:
        return nextOneOf<mostRanges>(text, from);
    }
}

// A block of sixty-four bytes is tested sixteen at a time, each sixteen
// against every run at once, and the bytes found are gathered into a mask
// (as LineBreakScanner does for line breaks): written out with vector types,
// so that each compiler makes the same few instructions of it. A loop over
// single bytes that left the vectorizing to the compiler was vectorized by
// GCC but not by Clang, which then took about twenty times as long.
template<size_t spanCount>
uint64_t AsciiByteFinder::setBytesOfBlock(const std::array<Span, spanCount>& spans, const char* block)
{
    using SixteenBytes = unsigned char __attribute__((vector_size(16)));
    uint64_t bits = 0;
    for (int lane = 0; lane < 4; ++lane) {
        SixteenBytes sixteen;
        std::memcpy(&sixteen, block + 16 * lane, sizeof sixteen);
        SixteenBytes inSet{};
        for (const Span& span : spans)
            inSet |= reinterpret_cast<SixteenBytes>((sixteen - span.first) <= span.following);
        bits |= uint64_t(markedByteBits(inSet)) << (16 * lane);
    }
    return bits;
}

// The runs, as many as the compiler knows, are copied first so that their
// values stay in registers from block to block. The bytes left after the
// last whole block are tested as the last sixty-four of the text, those
// before from shifted out; only a text shorter than that is looked through
// byte by byte.
template<size_t spanCount>
qsizetype AsciiByteFinder::nextOneOf(QByteArrayView text, qsizetype from) const
{
    std::array<Span, spanCount> spans{};
    std::copy_n(m_spans.begin(), spanCount, spans.begin());
    qsizetype start = from;
    for (; start + byteFinderBlockSize <= text.size(); start += byteFinderBlockSize) {
        if (const uint64_t bits = setBytesOfBlock(spans, text.data() + start))
            return start + std::countr_zero(bits);
    }
    if (start >= text.size())
        return -1;
    if (text.size() >= byteFinderBlockSize) {
        const qsizetype left = text.size() - start;
        const uint64_t bits = setBytesOfBlock(spans, text.data() + text.size() - byteFinderBlockSize)
            >> (byteFinderBlockSize - left);
        return bits ? start + std::countr_zero(bits) : -1;
    }
    for (qsizetype index = start; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (std::any_of(spans.begin(), spans.end(), [byte](const Span& span) {
                return static_cast<unsigned char>(byte - span.first) <= span.following;
            }))
            return index;
    }
    return -1;
}

} // namespace duzudevi
