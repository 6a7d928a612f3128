#pragma once

#include "ToolEngine/AsciiByteSet.h"
#include "ToolEngine/RequiredBytes.h"

#include <QStringView>
#include <optional>
#include <string>

namespace duzudevi {

// Rewrites a pattern in ICU syntax as an RE2 pattern that finds a match in
// exactly the lines of a plain ASCII text (ASCII without zero bytes) where
// ICU finds one, each line matched as a text of its own, while RE2 runs over
// the whole text at once: nothing in the rewritten pattern matches a line
// feed, and the anchors stop at line ends as ICU's stop at the ends of a line.
//
// Only what is known to mean the same on such text is taken: ASCII
// characters, escaped punctuation, ".", \d \w \s \h and their negations,
// simple sets with ranges, groups, alternation, greedy and lazy repeats, and
// ^ \A \z \b \B anywhere, $ and \Z only where nothing can follow them. Any
// other construct (back references, lookaround, possessive and atomic
// forms, inline flags, properties, \Q...\E, named groups and characters,
// nested or combined sets, a line feed, any character beyond ASCII) leaves
// the pattern to ICU.
class AsciiRe2Translation {
public:
    struct Translated {
        std::string re2Pattern;
        // Bytes one of which every match holds, read off the pattern as it
        // is written (see RequiredBytes), when there is such a set.
        std::optional<AsciiByteSet> requiredBytes;
        // Two sets every match holds side by side, when there are such (see RequiredBytes).
        std::optional<RequiredBytes::Pair> requiredPair;
    };
    // The members of a set, as RE2 reads them and as bytes.
    struct SetMembers {
        std::string re2Text;
        AsciiByteSet bytes;

        void addRun(char low, char high);
        // Pairs of the first and the last byte of each run.
        void addRuns(const char* runs);
    };

    static std::optional<Translated> of(QStringView icuPattern);

private:
    explicit AsciiRe2Translation(QStringView icuPattern);

    bool translateNext();
    bool translateGroupStart();
    bool translateRepeat();
    bool translateEscape();
    bool translateSet();
    bool readSetMember(SetMembers& members);
    std::optional<char> readSetCharacter();
    // The character a "\" followed by m_pattern[m_index] stands for, when it
    // is one character; moves past the escape when it is.
    std::optional<char> readEscapedCharacter();
    std::optional<int> readCount();
    void addEndAnchor();

    bool atEnd() const { return m_index >= m_pattern.size(); }
    char16_t current() const { return m_pattern[m_index].unicode(); }

    QStringView m_pattern;
    qsizetype m_index = 0;
    std::string m_translated;
    RequiredBytes m_requiredBytes;
    int m_openGroups = 0;
    // Whether the last piece was something a repeat may follow.
    bool m_canRepeat = false;
    // Whether a $ or \Z came last, after which only the closing of groups or
    // the next top-level alternative may come.
    bool m_afterEndAnchor = false;
};

} // namespace duzudevi
