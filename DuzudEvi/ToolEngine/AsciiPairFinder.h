#pragma once

#include "ToolEngine/AsciiByteFinder.h"
#include "ToolEngine/AsciiByteSet.h"

#include <QByteArrayView>
#include <optional>

namespace duzudevi {

// Tells whether a byte of one set is followed right away by a byte of
// another somewhere in a text. The rarer set is looked for many bytes at a
// time (see AsciiByteFinder), and only the byte beside each one found is
// tested, so that a text without the pair is passed over at a small part of
// the cost of running the regular expression engine over it.
class AsciiPairFinder {
public:
    // Nothing when the rarer set cannot be looked for many bytes at a time.
    static std::optional<AsciiPairFinder> of(const AsciiByteSet& first, const AsciiByteSet& second);

    bool occursIn(QByteArrayView text) const;

private:
    AsciiPairFinder(AsciiByteFinder rarer, AsciiByteSet neighbour, bool neighbourFollows);

    AsciiByteFinder m_rarer;
    AsciiByteSet m_neighbour;
    // Whether the other set's byte comes after the rarer one's, or before it.
    bool m_neighbourFollows;
};

} // namespace duzudevi
