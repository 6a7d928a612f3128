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
    // Where a view of the remembered text lies outside its piece: so many
    // bytes into the bytes before the piece, or into those after it. Places,
    // not views, so that a copy of the layout holds its own.
    struct Place {
        bool isAfterPiece = false;
        size_t offset = 0;
        size_t size = 0;
    };

    // Remembers the bytes of text before and after piece, a string value's
    // bytes between its quotes that lie in text.
    void remember(std::string_view text, std::string_view piece);
    // Takes no text for the remembered one.
    void forget();

    // The place of a view of the text last remembered, none for a view that
    // is not in it or overlaps its piece; a view of nothing is an empty one.
    std::optional<Place> placeOf(std::string_view view, std::string_view text) const;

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

    // The view at a place of a text that pieceOf took.
    [[gnu::always_inline]] std::string_view viewAt(Place place, std::string_view text) const
    {
        const size_t start = place.isAfterPiece ? text.size() - m_after.size() + place.offset : place.offset;
        return std::string_view(text.data() + start, place.size);
    }

private:
    std::string m_before;
    std::string m_after;
};

} // namespace duzudevi
