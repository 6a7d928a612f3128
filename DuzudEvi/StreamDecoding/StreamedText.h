#pragma once

#include "Json/TextBuffer.h"

#include <QString>
#include <string_view>

namespace duzudevi {

// Text a model writes piece by piece, kept in the UTF-8 it arrived in and
// turned into a QString only when someone reads it: most pieces are never
// shown one by one, and converting each was much of their cost.
class StreamedText {
public:
    // Whether the UTF-8 stays once it is converted: kept, it can be the one
    // copy of a text that someone else writes out as well.
    enum class Utf8Keeping { untilConverted, always };

    explicit StreamedText(Utf8Keeping keeping = Utf8Keeping::untilConverted)
        : m_keeping(keeping)
    {
    }

    // Whether the piece was kept as it came, being UTF-8; one that is not is
    // converted on its own.
    bool append(std::string_view utf8);
    // The same for text the caller has checked is UTF-8.
    void appendCheckedUtf8(std::string_view utf8);

    bool isEmpty() const { return m_text.isEmpty() && m_utf8.isEmpty(); }
    // The length in UTF-16 units, as text() has it, counted without
    // converting, over the pieces added since it was last asked for.
    qsizetype size() const;
    const QString& text() const;
    // The pieces kept as they came, in their order: with Utf8Keeping::always,
    // every piece that was UTF-8.
    QByteArrayView keptUtf8() const { return m_utf8.view(); }

private:
    void convertPendingPieces() const;

    Utf8Keeping m_keeping;
    mutable QString m_text;
    // Pieces of valid UTF-8, those from m_convertedBytes on not yet in
    // m_text: the whole text when nobody reads it, which then grows without
    // a copy at every doubling.
    mutable TextBuffer m_utf8;
    mutable qsizetype m_convertedBytes = 0;
    // The UTF-16 units of all text but the bytes from m_countedBytes on.
    mutable qsizetype m_size = 0;
    mutable qsizetype m_countedBytes = 0;
};

} // namespace duzudevi
