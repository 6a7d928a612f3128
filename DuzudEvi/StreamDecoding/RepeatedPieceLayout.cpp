#include "StreamDecoding/RepeatedPieceLayout.h"

namespace duzudevi {

void RepeatedPieceLayout::remember(std::string_view text, std::string_view piece)
{
    const size_t pieceStart = size_t(piece.data() - text.data());
    m_before.assign(text.substr(0, pieceStart));
    m_after.assign(text.substr(pieceStart + piece.size()));
}

} // namespace duzudevi
