#include "ToolEngine/AsciiTextFinder.h"

#include "ToolEngine/RequiredBytes.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace duzudevi {

namespace {

// Wide enough for the vector unit, short enough that a block whose probes
// are there is gone through again place by place at little cost.
constexpr qsizetype textFinderBlockSize = 64;

bool isLowerAsciiLetter(unsigned char byte)
{
    return byte >= 'a' && byte <= 'z';
}

} // namespace

AsciiTextFinder::AsciiTextFinder(const QByteArray& text, bool caseSensitive)
    : m_text(text)
    , m_caseSensitive(caseSensitive)
{
    std::vector<qsizetype> offsets(size_t(text.size()));
    std::iota(offsets.begin(), offsets.end(), 0);
    std::stable_sort(offsets.begin(), offsets.end(), [&text](qsizetype left, qsizetype right) {
        return RequiredBytes::frequency(AsciiByteSet::of(text[left]))
            < RequiredBytes::frequency(AsciiByteSet::of(text[right]));
    });
    m_rarest = probeAt(offsets.front());
    // A text of one byte probes that byte twice.
    m_nextRarest = probeAt(offsets.size() > 1 ? offsets[1] : offsets.front());
}

AsciiTextFinder::Probe AsciiTextFinder::probeAt(qsizetype offset) const
{
    const auto byte = static_cast<unsigned char>(m_text[offset]);
    const unsigned char fold = !m_caseSensitive && isLowerAsciiLetter(byte) ? 0x20 : 0;
    return {offset, fold, byte};
}

bool AsciiTextFinder::occursIn(QByteArrayView bytes) const
{
    if (bytes.size() < m_text.size())
        return false;
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype placeCount = bytes.size() - m_text.size() + 1;
    qsizetype place = 0;
    while (place < placeCount) {
        place = firstBlockWithProbes(data, placeCount, place);
        const qsizetype blockEnd = std::min(place + textFinderBlockSize, placeCount);
        for (; place < blockEnd; ++place) {
            if (holdsProbes(data + place) && holdsTextAt(data + place))
                return true;
        }
    }
    return false;
}

bool AsciiTextFinder::holdsProbes(const unsigned char* start) const
{
    return (start[m_rarest.offset] | m_rarest.fold) == m_rarest.lowered
        && (start[m_nextRarest.offset] | m_nextRarest.fold) == m_nextRarest.lowered;
}

bool AsciiTextFinder::holdsTextAt(const unsigned char* start) const
{
    for (qsizetype offset = 0; offset < m_text.size(); ++offset) {
        const Probe probe = probeAt(offset);
        if ((start[offset] | probe.fold) != probe.lowered)
            return false;
    }
    return true;
}

// Every place of a block is tested, without an early way out, so that the
// compiler tests many at a time; the probes are copied first so that they
// stay in registers from block to block.
qsizetype AsciiTextFinder::firstBlockWithProbes(const unsigned char* bytes, qsizetype placeCount, qsizetype from) const
{
    const Probe first = m_rarest;
    const Probe second = m_nextRarest;
    const unsigned char* const firstBytes = bytes + first.offset;
    const unsigned char* const secondBytes = bytes + second.offset;
    qsizetype start = from;
    for (; start + textFinderBlockSize <= placeCount; start += textFinderBlockSize) {
        // Zero at a place where both probes are there.
        unsigned char leastDifference = 0xFF;
        for (qsizetype offset = 0; offset < textFinderBlockSize; ++offset) {
            const auto difference =
                static_cast<unsigned char>(((firstBytes[start + offset] | first.fold) ^ first.lowered)
                                           | ((secondBytes[start + offset] | second.fold) ^ second.lowered));
            leastDifference = std::min(leastDifference, difference);
        }
        if (leastDifference == 0)
            break;
    }
    return start;
}

} // namespace duzudevi
