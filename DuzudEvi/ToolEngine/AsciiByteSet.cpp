/*
 * Keeps a set of ASCII bytes as 128 bits indexed by byte value, so that union and complement work
 * on the whole set at once. Bytes from 0x80 up are filtered out before they reach the bits, and
 * the listings walk the bits upwards, which makes their results ascending.
 */
#include "ToolEngine/AsciiByteSet.h"

namespace duzudevi {

namespace {

constexpr char byteSetLineFeed = 0x0a;
constexpr int byteSetCaseOffset = 'a' - 'A';

bool isByteSetByte(char byte)
{
    return static_cast<unsigned char>(byte) < 0x80;
}

} // namespace

AsciiByteSet AsciiByteSet::of(char byte)
{
    return range(byte, byte);
}

AsciiByteSet AsciiByteSet::range(char low, char high)
{
    AsciiByteSet set;
    // The counter is an int because a signed char could not step past a high of 0x7f to end the
    // loop.
    for (int byte = low; byte <= high; ++byte) {
        if (isByteSetByte(char(byte)))
            set.m_bytes.set(size_t(byte));
    }
    return set;
}

void AsciiByteSet::add(const AsciiByteSet& other)
{
    m_bytes |= other.m_bytes;
}

AsciiByteSet AsciiByteSet::complemented() const
{
    AsciiByteSet set;
    set.m_bytes = ~m_bytes;
    set.m_bytes.reset(size_t(byteSetLineFeed));
    return set;
}

AsciiByteSet AsciiByteSet::caseFolded() const
{
    AsciiByteSet set = *this;
    for (int letter = 'a'; letter <= 'z'; ++letter) {
        if (contains(char(letter)) || contains(char(letter - byteSetCaseOffset))) {
            set.m_bytes.set(size_t(letter));
            set.m_bytes.set(size_t(letter - byteSetCaseOffset));
        }
    }
    return set;
}

bool AsciiByteSet::contains(char byte) const
{
    // The range check must come first, as test() throws for a position of 128 or more.
    return isByteSetByte(byte) && m_bytes.test(size_t(static_cast<unsigned char>(byte)));
}

std::vector<AsciiByteSet::Range> AsciiByteSet::ranges() const
{
    std::vector<Range> ranges;
    for (int byte = 0; byte < asciiSize; ++byte) {
        if (!m_bytes.test(size_t(byte)))
            continue;
        // A byte right after the last run extends it: 0, 1, 2 and x give the runs 0-2 and x-x.
        if (!ranges.empty() && ranges.back().second == char(byte - 1))
            ranges.back().second = char(byte);
        else
            ranges.emplace_back(char(byte), char(byte));
    }
    return ranges;
}

std::vector<char> AsciiByteSet::bytes() const
{
    std::vector<char> bytes;
    for (int byte = 0; byte < asciiSize; ++byte) {
        if (m_bytes.test(size_t(byte)))
            bytes.push_back(char(byte));
    }
    return bytes;
}

} // namespace duzudevi
