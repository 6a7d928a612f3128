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
    void append(std::string_view utf8);
    // The same for text the caller has checked is UTF-8.
    void appendCheckedUtf8(std::string_view utf8);

    bool isEmpty() const { return m_size == 0; }
    // The length in UTF-16 units, as text() has it.
    qsizetype size() const { return m_size; }
    const QString& text() const;

private:
    void convertPendingPieces() const;

    mutable QString m_text;
    // Pieces of valid UTF-8 not yet in m_text: the whole text when nobody
    // reads it, which then grows without a copy at every doubling.
    mutable TextBuffer m_pendingUtf8;
    qsizetype m_size = 0;
};

} // namespace duzudevi
