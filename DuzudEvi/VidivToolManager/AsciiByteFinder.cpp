#include "VidivToolManager/AsciiByteFinder.h"

namespace duzudevi {

namespace {

// Wide enough for the vector unit, short enough that a block holding a byte
// of the set is searched again byte by byte at little cost.
constexpr qsizetype byteFinderBlockSize = 32;

} // namespace

AsciiByteFinder::AsciiByteFinder(const std::array<Span, mostRanges>& spans)
    : m_spans(spans)
{
}

std::optional<AsciiByteFinder> AsciiByteFinder::of(const AsciiByteSet& bytes)
{
    const std::vector<AsciiByteSet::Range> ranges = bytes.ranges();
    if (ranges.empty() || ranges.size() > mostRanges)
        return std::nullopt;
    std::array<Span, mostRanges> spans{};
    for (size_t index = 0; index < mostRanges; ++index) {
        const AsciiByteSet::Range& range = ranges[index < ranges.size() ? index : 0];
        spans[index] = {static_cast<unsigned char>(range.first),
                        static_cast<unsigned char>(range.second - range.first)};
    }
    return AsciiByteFinder(spans);
}

qsizetype AsciiByteFinder::next(QByteArrayView text, qsizetype from) const
{
    const char* const data = text.data();
    qsizetype index = from;
    while (index + byteFinderBlockSize <= text.size() && !blockHolds(data + index))
        index += byteFinderBlockSize;
    for (; index < text.size(); ++index) {
        if (isInSet(static_cast<unsigned char>(data[index])))
            return index;
    }
    return -1;
}

bool AsciiByteFinder::isInSet(unsigned char byte) const
{
    bool found = false;
    for (const Span& span : m_spans)
        found |= static_cast<unsigned char>(byte - span.first) <= span.following;
    return found;
}

// Every byte of the block is compared, without an early way out, so that
// the loop compares many at a time.
bool AsciiByteFinder::blockHolds(const char* block) const
{
    unsigned char found = 0;
    for (qsizetype offset = 0; offset < byteFinderBlockSize; ++offset) {
        const auto byte = static_cast<unsigned char>(block[offset]);
        for (const Span& span : m_spans)
            found |= static_cast<unsigned char>(static_cast<unsigned char>(byte - span.first) <= span.following);
    }
    return found != 0;
}

} // namespace duzudevi
