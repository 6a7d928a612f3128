#pragma once

#include "ToolEngine/AsciiTextFinder.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// Runs of ASCII characters one of which every match of a pattern contains,
// so that an ASCII file without any of them is passed over without decoding
// it or running the regular expression engine. Taken only from the plain
// characters at the start of each alternative, before any set, of a pattern
// without groups; a pattern where that is unclear has none.
class SearchRequiredText {
public:
    static std::optional<SearchRequiredText> of(const QString& pattern, bool caseSensitive);

    // Whether the bytes, when all of them are ASCII other than zero, can hold
    // a match; other bytes (UTF-16, another encoding, or UTF-8 beyond ASCII,
    // where case folding matches "k" to the Kelvin sign) always can.
    bool mayMatch(QByteArrayView bytes) const;
    // Whether plain ASCII bytes hold one of the runs; a line of a plain
    // ASCII text without any cannot match.
    bool occursIn(QByteArrayView bytes) const;
    // ASCII without zero bytes, where a character is one byte and a byte one character.
    static bool isPlainAscii(QByteArrayView bytes);

    // One run for each alternative, lower-cased when case is ignored.
    QByteArrayList texts() const;

private:
    SearchRequiredText(const QByteArrayList& texts, bool caseSensitive);

    // Lower-cased when case is ignored.
    QByteArrayList m_runs;
    std::vector<AsciiTextFinder> m_finders;
};

} // namespace duzudevi
