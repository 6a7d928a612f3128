#pragma once

#include "ToolEngine/AsciiByteFinder.h"
#include "ToolEngine/AsciiPairFinder.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <string>

namespace re2 {
class RE2;
}

namespace duzudevi {

// A search pattern run by RE2, in time linear in the text, over plain ASCII
// text (ASCII without zero bytes) split into lines at line feeds. It finds a
// match in exactly the lines where the pattern in ICU syntax finds one, so
// only patterns AsciiRe2Translation can rewrite have one. Where every match
// holds one of a few rare bytes, only the lines holding one are matched;
// where every match holds a rare pair of bytes side by side, a text without
// it is not matched at all.
// Read-only; each thread of a search matches through its own clone.
class AsciiLinePattern {
public:
    static std::optional<AsciiLinePattern> of(const QString& icuPattern, bool caseSensitive);

    // The same pattern compiled again: RE2 locks its automaton's cache on
    // every match, which threads sharing one would take turns at.
    AsciiLinePattern clone() const;

    // Where the first line at or after from that holds a match starts; a
    // match never runs past the end of its line. from is 0 or the start of a line.
    std::optional<qsizetype> firstMatchingLineFrom(QByteArrayView plainAscii, qsizetype from) const;

    // The pattern as RE2 reads it.
    const std::string& re2Pattern() const;
    // Whether lines are looked over for a rare byte before they are matched.
    bool hasRequiredBytes() const { return m_requiredBytes.has_value(); }

private:
    AsciiLinePattern(std::shared_ptr<const re2::RE2> compiled, std::optional<AsciiByteFinder> requiredBytes,
                     std::optional<AsciiPairFinder> requiredPair);

    std::optional<qsizetype> firstMatchingLineAtOnce(QByteArrayView plainAscii, qsizetype from) const;
    std::optional<qsizetype> firstMatchingLineWithRequiredBytes(QByteArrayView plainAscii, qsizetype from) const;
    bool lineMatches(QByteArrayView line) const;

    std::shared_ptr<const re2::RE2> m_compiled;
    std::optional<AsciiByteFinder> m_requiredBytes;
    std::optional<AsciiPairFinder> m_requiredPair;
};

} // namespace duzudevi
