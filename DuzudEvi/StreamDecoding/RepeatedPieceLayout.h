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
    // bytes between its quotes that lie in text. A number in them that the
    // reader passed without reading (a sequence number, digits only) may
    // differ in the events that follow; its bytes then are no places.
    void remember(std::string_view text, std::string_view piece, std::string_view passedNumber = {});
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
        std::string_view rest = text;
        if (m_before.empty() || !passes(rest, m_before, !m_isPassedNumberAfterPiece))
            return std::nullopt;
        std::optional<PlainJsonCursor::Value> piece =
            PlainJsonCursor(text.substr(size_t(rest.data() - text.data()) - 1)).plainString();
        if (!piece)
            return piece;
        rest = text.substr(size_t(piece->text.data() + piece->text.size() - text.data()));
        // A quote in the piece would make other bytes the rest of the text.
        if (!passes(rest, m_after, m_isPassedNumberAfterPiece) || !rest.empty())
            piece.reset();
        return piece;
    }

    // The view at a place of a text that pieceOf took, of a layout
    // remembered without a passed number.
    [[gnu::always_inline]] std::string_view viewAt(Place place, std::string_view text) const
    {
        const size_t start = place.isAfterPiece ? text.size() - m_after.size() + place.offset : place.offset;
        return std::string_view(text.data() + start, place.size);
    }

private:
    static constexpr size_t mostPassedDigits = 18;

    // Whether rest starts with expected, which it then loses; where
    // hasPassedNumber, any plain number of digits stands at the passed
    // number's place.
    [[gnu::always_inline]] bool passes(std::string_view& rest, std::string_view expected, bool hasPassedNumber) const
    {
        if (hasPassedNumber && m_passedNumberSize > 0) {
            const std::string_view head = expected.substr(0, m_passedNumberOffset);
            if (!passesBytes(rest, head) || !passesDigits(rest))
                return false;
            expected.remove_prefix(m_passedNumberOffset + m_passedNumberSize);
        }
        return passesBytes(rest, expected);
    }
    [[gnu::always_inline]] static bool passesBytes(std::string_view& rest, std::string_view expected)
    {
        if (rest.size() < expected.size() || !PlainJsonCursor::isSameText(rest.substr(0, expected.size()), expected))
            return false;
        rest.remove_prefix(expected.size());
        return true;
    }
    // An integer of one to eighteen digits without a leading zero, as the reader passes one.
    [[gnu::always_inline]] static bool passesDigits(std::string_view& rest)
    {
        size_t digits = 0;
        while (digits < rest.size() && digits <= mostPassedDigits && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        if (digits == 0 || digits > mostPassedDigits || (digits > 1 && rest.front() == '0'))
            return false;
        rest.remove_prefix(digits);
        return true;
    }

    std::string m_before;
    std::string m_after;
    // The passed number, as bytes into m_before or m_after; none when its size is 0.
    bool m_isPassedNumberAfterPiece = false;
    size_t m_passedNumberOffset = 0;
    size_t m_passedNumberSize = 0;
};

} // namespace duzudevi
