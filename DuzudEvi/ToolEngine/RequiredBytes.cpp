/*
 * Keeps a stack of open groups, the whole pattern at the bottom, and boils each group down to one
 * set of bytes as it closes. Pieces collect in the innermost group; the end of an alternative
 * reduces them to their rarest set and joins that to the group's union. Calls have to follow the
 * pattern's order, with each closeGroup matching an earlier openGroup. The results are read once
 * only the bottom group is left.
 */
#include "ToolEngine/RequiredBytes.h"

#include <array>

namespace duzudevi {

namespace {

// How many of every ten thousand bytes of source text (code, scripts, notes)
// each ASCII byte is, counted over this project's own files; at least one for
// any byte but the line feed, which no line holds.
constexpr std::array<int, 128> sourceByteFrequencies{
    1,    1, 1,   1,  1,   1,  1,   1,   1,   1,   0,  1,   1,   1,   1,   1,   // 00
    1,    1, 1,   1,  1,   1,  1,   1,   1,   1,   1,  1,   1,   1,   1,   1,   // 10
    1548, 5, 135, 17, 1,   1,  23,  9,   181, 181, 12, 9,   102, 27,  86,  61,  // 20
    24,   13, 9,  4,  5,   4,  4,   2,   3,   2,   146, 106, 31, 36,  41,  2,   // 30
    1,    44, 16, 56, 17,  74, 28,  11,  12,  24,  6,  6,   40,  18,  12,  16,  // 40
    47,   71, 40, 90, 73,  14, 12,  12,  15,  1,   1,  8,   8,   8,   1,   57,  // 50
    1,    396, 59, 244, 250, 752, 82, 136, 159, 428, 16, 51, 253, 134, 461, 448, // 60
    162,  15, 440, 419, 650, 182, 65, 64,  34,  61,  15, 50,  4,   50,  1,   1,   // 70
};

} // namespace

RequiredBytes::RequiredBytes()
    : m_groups(1)
{
}

void RequiredBytes::addPiece(std::optional<AsciiByteSet> bytes)
{
    m_groups.back().pieces.push_back({std::move(bytes)});
}

void RequiredBytes::repeatLast(int least)
{
    // The piece stays in the list without its bytes, so its neighbours do not count as adjacent:
    // in "ab?c" no pair of a and c is formed.
    std::vector<Piece>& pieces = m_groups.back().pieces;
    if (least == 0 && !pieces.empty())
        pieces.back().bytes.reset();
}

void RequiredBytes::openGroup()
{
    m_groups.emplace_back();
}

void RequiredBytes::startAlternative()
{
    finishAlternative(m_groups.back());
}

void RequiredBytes::closeGroup()
{
    Group closed = std::move(m_groups.back());
    m_groups.pop_back();
    m_groups.back().pieces.push_back({groupBytes(std::move(closed)), false});
}

std::optional<AsciiByteSet> RequiredBytes::rarest() const
{
    // A group still open means the pattern was not read to its end, so nothing can be promised.
    if (m_groups.size() != 1)
        return std::nullopt;
    return groupBytes(m_groups.front());
}

std::optional<RequiredBytes::Pair> RequiredBytes::rarestPair() const
{
    // After an alternative has finished, pieces holds only the latest one, whose pairs other
    // matches need not contain.
    if (m_groups.size() != 1 || m_groups.front().hasFinishedAlternative)
        return std::nullopt;
    const std::vector<Piece>& pieces = m_groups.front().pieces;
    std::optional<Pair> rarest;
    int rarestFrequency = 0;
    for (size_t index = 0; index + 1 < pieces.size(); ++index) {
        const Piece& first = pieces[index];
        const Piece& second = pieces[index + 1];
        if (!first.isOneByte || !second.isOneByte || !first.bytes || !second.bytes || first.bytes->isEmpty()
            || second.bytes->isEmpty())
            continue;
        // How often the two come together if bytes follow each other at random.
        const int pairFrequency = frequency(*first.bytes) * frequency(*second.bytes);
        // For "job", j counts 16 + 6 = 22, o 464 and b 75, both cases added; "jo" gives 10208 and
        // "ob" 34800, so "jo" is kept. A tie keeps the earlier pair.
        if (!rarest || pairFrequency < rarestFrequency) {
            rarest = Pair{*first.bytes, *second.bytes};
            rarestFrequency = pairFrequency;
        }
    }
    return rarest;
}

int RequiredBytes::frequency(const AsciiByteSet& bytes)
{
    int total = 0;
    // The table has 128 entries, so the set must hold ASCII bytes only.
    for (const char byte : bytes.caseFolded().bytes())
        total += sourceByteFrequencies[size_t(byte)];
    return total;
}

std::optional<AsciiByteSet> RequiredBytes::rarestPiece(const Group& group)
{
    std::optional<AsciiByteSet> rarest;
    for (const Piece& piece : group.pieces) {
        // An empty set has frequency 0 and would beat every real one, so it is skipped.
        if (piece.bytes && !piece.bytes->isEmpty() && (!rarest || frequency(*piece.bytes) < frequency(*rarest)))
            rarest = piece.bytes;
    }
    return rarest;
}

void RequiredBytes::finishAlternative(Group& group)
{
    // "foo|jar" ends with f and j. In "foo|" the second alternative has no piece, which clears the
    // union, and hasFinishedAlternative keeps later alternatives from filling it again.
    const std::optional<AsciiByteSet> alternative = rarestPiece(group);
    if (!group.hasFinishedAlternative)
        group.finishedAlternatives = alternative;
    else if (group.finishedAlternatives && alternative)
        group.finishedAlternatives->add(*alternative);
    else
        group.finishedAlternatives.reset();
    group.hasFinishedAlternative = true;
    group.pieces.clear();
}

std::optional<AsciiByteSet> RequiredBytes::groupBytes(Group group)
{
    finishAlternative(group);
    return group.finishedAlternatives;
}

} // namespace duzudevi
