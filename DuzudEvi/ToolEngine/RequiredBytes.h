#pragma once

#include "ToolEngine/AsciiByteSet.h"

#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {

// Gathers, while a pattern is read piece by piece, a set of bytes one of
// which every match holds: the rarest set a piece that every match goes
// through must match, or, across alternatives, the union of each
// alternative's own. A piece that may be skipped (a repeat of at least zero),
// an alternative without such a piece, and a piece whose bytes are not known
// hold nothing to look for. Sets are taken as written; a pattern whose case
// is ignored folds the set it ends with.
class RequiredBytes {
public:
    // Two sets, a byte of the first followed right away by one of the second.
    using Pair = std::pair<AsciiByteSet, AsciiByteSet>;

    RequiredBytes();

    // One character, set, class or group; nullopt when what it matches is not known.
    void addPiece(std::optional<AsciiByteSet> bytes);
    // The last piece added repeats at least this many times.
    void repeatLast(int least);
    void openGroup();
    void startAlternative();
    // Adds the group, now closed, as one piece of the one around it.
    void closeGroup();

    // The set for the whole pattern, with every group closed.
    std::optional<AsciiByteSet> rarest() const;
    // The rarest pair of sets every match holds side by side: two pieces of
    // one byte each, one right after the other, in a pattern without
    // alternatives, neither of which may be skipped; taken as written, as
    // rarest() is.
    std::optional<Pair> rarestPair() const;
    // How often the bytes of the set, in either case, turn up in source
    // text, in bytes per ten thousand: lower is rarer.
    static int frequency(const AsciiByteSet& bytes);

private:
    struct Piece {
        std::optional<AsciiByteSet> bytes;
        // A character, set or class, which matches one byte; a group may match several.
        bool isOneByte = true;
    };
    struct Group {
        // The rarest set of each finished alternative; nullopt once one had none.
        std::optional<AsciiByteSet> finishedAlternatives;
        bool hasFinishedAlternative = false;
        // The pieces of the alternative being read.
        std::vector<Piece> pieces;
    };

    static std::optional<AsciiByteSet> rarestPiece(const Group& group);
    static void finishAlternative(Group& group);
    static std::optional<AsciiByteSet> groupBytes(Group group);

    std::vector<Group> m_groups;
};

} // namespace duzudevi
