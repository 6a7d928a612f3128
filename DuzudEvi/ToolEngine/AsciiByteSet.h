#pragma once

#include <bitset>
#include <utility>
#include <vector>

namespace duzudevi {

// A set of ASCII bytes: the characters a piece of a search pattern may match
// in plain ASCII text.
class AsciiByteSet {
public:
    using Range = std::pair<char, char>;

    AsciiByteSet() = default;
    static AsciiByteSet of(char byte);
    // From low to high, both included; empty when high is below low.
    static AsciiByteSet range(char low, char high);

    void add(const AsciiByteSet& other);
    // The other ASCII bytes, but never the line feed, which no line holds.
    AsciiByteSet complemented() const;
    // With the other case of every letter it holds.
    AsciiByteSet caseFolded() const;

    bool contains(char byte) const;
    bool isEmpty() const { return m_bytes.none(); }
    // The runs of consecutive bytes it holds, ascending.
    std::vector<Range> ranges() const;
    // Its bytes, ascending.
    std::vector<char> bytes() const;

    bool operator==(const AsciiByteSet&) const = default;

private:
    static constexpr int asciiSize = 128;

    std::bitset<asciiSize> m_bytes;
};

} // namespace duzudevi
