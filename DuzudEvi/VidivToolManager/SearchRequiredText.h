#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace duzudevi {

// A run of ASCII characters that every match of a pattern contains, so that
// an ASCII file without it is passed over without decoding it or running the
// regular expression engine. Taken only from the plain characters at the
// start of a pattern without alternatives, before any group or set; a
// pattern where that is unclear has none.
class SearchRequiredText {
public:
    static std::optional<SearchRequiredText> of(const QString& pattern, bool caseSensitive);

    // Whether the bytes, when all of them are ASCII other than zero, can hold
    // a match; other bytes (UTF-16, another encoding, or UTF-8 beyond ASCII,
    // where case folding matches "k" to the Kelvin sign) always can.
    bool mayMatch(QByteArrayView bytes) const;

    const QByteArray& text() const { return m_text; }

private:
    SearchRequiredText(QByteArray text, bool caseSensitive);

    bool occursIn(QByteArrayView bytes) const;
    unsigned char folded(char byte) const;

    QByteArray m_text;
    bool m_caseSensitive;
    // How far the search may move on when the last byte it looked at is this one.
    std::array<qsizetype, 256> m_shifts{};
};

} // namespace duzudevi
