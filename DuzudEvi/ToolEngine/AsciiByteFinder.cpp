#include "ToolEngine/AsciiByteFinder.h"

#include <algorithm>

namespace duzudevi {

namespace {

// Wide enough for the vector unit, short enough that a block holding a byte
// of the set is searched again byte by byte at little cost.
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

// Every byte of a block is compared, without an early way out, so that the
// compiler compares many at a time; the runs, as many as the compiler knows,
// are copied first so that their values stay in registers from block to block.
// How far each byte lies past a run, zero inside it, is taken with the
// unsigned byte maximum and minimum the vector unit has.
// Then the block found, or the last few bytes, are looked through one byte
// at a time.
template<size_t spanCount>
qsizetype AsciiByteFinder::nextOneOf(QByteArrayView text, qsizetype from) const
{
    std::array<Span, spanCount> spans{};
    std::copy_n(m_spans.begin(), spanCount, spans.begin());
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype start = from;
    for (; start + byteFinderBlockSize <= text.size(); start += byteFinderBlockSize) {
        unsigned char leastPast = 0xFF;
        for (qsizetype offset = 0; offset < byteFinderBlockSize; ++offset) {
            for (const Span& span : spans) {
                const auto fromFirst = static_cast<unsigned char>(bytes[start + offset] - span.first);
                const auto past = static_cast<unsigned char>(std::max(fromFirst, span.following) - span.following);
                leastPast = std::min(leastPast, past);
            }
        }
        if (leastPast == 0)
            break;
    }
    const auto isInSet = [&spans](unsigned char byte) {
        return std::any_of(spans.begin(), spans.end(), [byte](const Span& span) {
            return static_cast<unsigned char>(byte - span.first) <= span.following;
        });
    };
    for (qsizetype index = start; index < text.size(); ++index) {
        if (isInSet(bytes[index]))
            return index;
    }
    return -1;
}

} // namespace duzudevi
