/*
 * Tells whether a text holds a byte of one set directly followed by a byte of another. The less
 * frequent set drives the byte finder, and only the byte beside each hit is checked against the
 * other set.
 */
#include "ToolEngine/AsciiPairFinder.h"

#include "ToolEngine/RequiredBytes.h"

namespace duzudevi {

AsciiPairFinder::AsciiPairFinder(AsciiByteFinder rarer, AsciiByteSet neighbour, bool neighbourFollows)
    : m_rarer(rarer)
    , m_neighbour(neighbour)
    , m_neighbourFollows(neighbourFollows)
{
}

std::optional<AsciiPairFinder> AsciiPairFinder::of(const AsciiByteSet& first, const AsciiByteSet& second)
{
    const bool firstIsRarer = RequiredBytes::frequency(first) <= RequiredBytes::frequency(second);
    const std::optional<AsciiByteFinder> rarer = AsciiByteFinder::of(firstIsRarer ? first : second);
    if (!rarer)
        return std::nullopt;
    return AsciiPairFinder(*rarer, firstIsRarer ? second : first, firstIsRarer);
}

bool AsciiPairFinder::occursIn(QByteArrayView text) const
{
    // The rarer byte has its neighbour on the side that can hold one.
    const qsizetype from = m_neighbourFollows ? 0 : 1;
    // Stopping before the last byte keeps found + 1 inside the text.
    const qsizetype end = m_neighbourFollows ? text.size() - 1 : text.size();
    // Advances by one byte so that overlapping candidates count: for "ab" in "aab", a hit at 0
    // fails and the one at 1 succeeds.
    for (qsizetype found = m_rarer.next(text, from); found >= 0 && found < end;
         found = m_rarer.next(text, found + 1)) {
        if (m_neighbour.contains(text[m_neighbourFollows ? found + 1 : found - 1]))
            return true;
    }
    return false;
}

} // namespace duzudevi
