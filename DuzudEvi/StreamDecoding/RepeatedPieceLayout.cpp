/*
 * Splits an event's text around its piece and stores copies of both sides, against which pieceOf
 * compares later events. Places are measured from the start of either side, so they hold when a
 * later piece is longer or shorter.
 */
#include "StreamDecoding/RepeatedPieceLayout.h"

#include <functional>

namespace duzudevi {

void RepeatedPieceLayout::remember(std::string_view text, std::string_view piece, std::string_view passedNumber)
{
    const size_t pieceStart = size_t(piece.data() - text.data());
    m_before.assign(text.substr(0, pieceStart));
    m_after.assign(text.substr(pieceStart + piece.size()));
    m_passedNumberSize = 0;
    // A number that is not passed stays part of the fixed bytes and must then match exactly.
    const bool isDigitsOnly = !passedNumber.empty() && passedNumber.size() <= mostPassedDigits
                              && passedNumber.find_first_not_of("0123456789") == std::string_view::npos;
    if (!isDigitsOnly)
        return;
    const size_t numberStart = size_t(passedNumber.data() - text.data());
    m_isPassedNumberAfterPiece = numberStart > pieceStart;
    // With a piece of 4 bytes at 50 and the number at 60, the offset is 6 into the bytes after the
    // piece.
    m_passedNumberOffset = m_isPassedNumberAfterPiece ? numberStart - pieceStart - piece.size() : numberStart;
    m_passedNumberSize = passedNumber.size();
}

void RepeatedPieceLayout::forget()
{
    // An empty m_before is what makes pieceOf decline.
    m_before.clear();
    m_after.clear();
    m_passedNumberSize = 0;
}

std::optional<RepeatedPieceLayout::Place> RepeatedPieceLayout::placeOf(std::string_view view, std::string_view text) const
{
    if (!view.data())
        return Place{};
    const std::less<const char*> isBefore;
    if (isBefore(view.data(), text.data()) || isBefore(text.data() + text.size(), view.data() + view.size()))
        return std::nullopt;
    const size_t start = size_t(view.data() - text.data());
    // With 10 bytes before, a piece of 3 and 5 after, afterStart is 13: a view at 14 gets offset
    // 1, while two bytes at 12 overlap the piece and get none.
    const size_t afterStart = text.size() - m_after.size();
    if (start + view.size() <= m_before.size())
        return Place{false, start, view.size()};
    if (start >= afterStart)
        return Place{true, start - afterStart, view.size()};
    return std::nullopt;
}

} // namespace duzudevi
