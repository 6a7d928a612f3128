#pragma once

#include "Json/PlainJsonCursor.h"

#include <optional>
#include <string>
#include <string_view>

namespace duzudevi {

// The bytes around the string piece of an event that was read member by
// member: the delta events of one block differ only in their piece, so an
// event with the same bytes before and after it means what that event
// meant, and only its piece needs reading. Whether the bytes match costs a
// comparison of a few words; reading the members costs many times that.
class RepeatedPieceLayout {
public:
    // Remembers the bytes of text before and after piece, a string value's
    // bytes between its quotes that lie in text.
    void remember(std::string_view text, std::string_view piece);

    // The piece of text when the bytes before and after it are the ones
    // remembered and it is a plain string; none otherwise.
    [[gnu::always_inline]] std::optional<PlainJsonCursor::Value> pieceOf(std::string_view text) const
    {
        // The bytes before end with the piece's opening quote, those after start with its closing one.
        if (m_before.empty() || text.size() < m_before.size() + m_after.size()
            || !PlainJsonCursor::isSameText(text.substr(0, m_before.size()), m_before)
            || !PlainJsonCursor::isSameText(text.substr(text.size() - m_after.size()), m_after))
            return std::nullopt;
        const std::string_view fromOpeningQuote = text.substr(m_before.size() - 1);
        std::optional<PlainJsonCursor::Value> piece = PlainJsonCursor(fromOpeningQuote).plainString();
        // A quote in the piece would make other bytes the rest of the text.
        if (piece && piece->text.data() + piece->text.size() != text.data() + text.size() - m_after.size())
            piece.reset();
        return piece;
    }

private:
    std::string m_before;
    std::string m_after;
};

} // namespace duzudevi
