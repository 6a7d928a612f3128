/*
 * Keeps where the members of one fully read chunk lay, so that a later chunk with the same
 * surrounding bytes can be filled by copying views from those places. remember picks the piece,
 * stores the layout and then has placeMembers locate the rest; if one member cannot be located,
 * the layout is forgotten and read declines until the next success.
 */
#include "StreamDecoding/RepeatedChatCompletionChunk.h"

#include <functional>

namespace duzudevi {

std::string_view& RepeatedChatCompletionChunk::textIn(ChatCompletionDeltaChunk& chunk, size_t slot)
{
    switch (slot) {
    case content: return chunk.content;
    case reasoning: return chunk.reasoning;
    default: return chunk.reasoningContent;
    }
}

void RepeatedChatCompletionChunk::remember(std::string_view text, const ChatCompletionDeltaChunk& chunk)
{
    const std::array<std::string_view, textSlotCount> texts = textsOf(chunk);
    // The first text that is not empty is taken as the piece. If all are empty, slot ends at 3 and
    // the layout is forgotten.
    size_t slot = 0;
    while (slot < texts.size() && texts[slot].empty())
        ++slot;
    // A piece with escapes was decoded elsewhere: its bytes as written are not known here.
    const std::less<const char*> isBefore;
    // std::less orders pointers into unrelated buffers too, where a plain < has no specified
    // result.
    const bool isPieceInText = slot < texts.size() && !isBefore(texts[slot].data(), text.data())
                               && !isBefore(text.data() + text.size(), texts[slot].data() + texts[slot].size());
    if (!isPieceInText) {
        m_layout.forget();
        return;
    }
    // Slot and layout are set before placeMembers runs, which skips this slot and measures places
    // against this layout.
    m_pieceSlot = TextSlot(slot);
    m_layout.remember(text, texts[slot]);
    if (!placeMembers(text, chunk))
        m_layout.forget();
}

bool RepeatedChatCompletionChunk::placeMembers(std::string_view text, const ChatCompletionDeltaChunk& chunk)
{
    for (size_t position = 0; position < m_keptMembers.size(); ++position) {
        const std::optional<PlainJsonCursor::Value>& member = chunk.keptMembers[position];
        // Cleared first, so that a member the new chunk lacks does not keep an older chunk's
        // place.
        m_keptMembers[position].reset();
        if (!member)
            continue;
        const std::optional<Place> place = m_layout.placeOf(member->text, text);
        if (!place)
            return false;
        m_keptMembers[position] = KeptMember{member->kind, member->hasEscapes, *place};
    }
    m_role.reset();
    if (chunk.role) {
        m_role = m_layout.placeOf(*chunk.role, text);
        if (!m_role)
            return false;
    }
    const std::array<std::string_view, textSlotCount> texts = textsOf(chunk);
    for (size_t slot = 0; slot < texts.size(); ++slot) {
        if (slot == size_t(m_pieceSlot))
            continue;
        // A second text that is not empty is held as fixed bytes; if it was decoded outside text,
        // it has no place and the chunk is not remembered.
        const std::optional<Place> place = m_layout.placeOf(texts[slot], text);
        if (!place)
            return false;
        m_texts[slot] = *place;
    }
    return true;
}

bool RepeatedChatCompletionChunk::read(std::string_view text, PlainJsonCursor::DecodingSpace& space,
                                       ChatCompletionDeltaChunk& chunk) const
{
    // A forgotten layout gives no piece, so places left half filled by a failed placeMembers are
    // not used.
    const std::optional<PlainJsonCursor::Value> piece = m_layout.pieceOf(text);
    if (!piece)
        return false;
    for (size_t position = 0; position < m_keptMembers.size(); ++position) {
        if (const std::optional<KeptMember>& member = m_keptMembers[position])
            chunk.keptMembers[position] = PlainJsonCursor::Value{member->kind, m_layout.viewAt(member->place, text), member->hasEscapes};
    }
    if (m_role)
        chunk.role = m_layout.viewAt(*m_role, text);
    for (size_t slot = 0; slot < textSlotCount; ++slot)
        textIn(chunk, slot) = slot == size_t(m_pieceSlot) ? piece->decoded(space[slot]) : m_layout.viewAt(m_texts[slot], text);
    return true;
}

} // namespace duzudevi
