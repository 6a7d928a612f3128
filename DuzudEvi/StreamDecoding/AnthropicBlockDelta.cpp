#include "StreamDecoding/AnthropicBlockDelta.h"

#include <algorithm>
#include <array>
#include <utility>

namespace duzudevi {

namespace {

using PieceKind = AnthropicState::PieceKind;
using Value = PlainJsonCursor::Value;

struct PieceField {
    std::string_view deltaType;
    std::string_view key;
    PieceKind kind;
};

constexpr std::array<PieceField, 4> pieceFields{{
    {"text_delta", "text", PieceKind::text},
    {"thinking_delta", "thinking", PieceKind::thinking},
    {"signature_delta", "signature", PieceKind::signature},
    {"input_json_delta", "partial_json", PieceKind::toolArguments},
}};

// The field of a delta's type, passed at the cursor; none for a type that
// adds no piece, which is the full reader's.
const PieceField* passedBlockDeltaType(PlainJsonCursor& cursor)
{
    for (const PieceField& candidate : pieceFields) {
        if (cursor.passesPlainString(candidate.deltaType))
            return &candidate;
    }
    return nullptr;
}

// The delta object: its type, and the piece under the key of that type. A
// delta carries one piece; one with pieces under two keys is the full reader's.
bool readDeltaObject(PlainJsonCursor& cursor, std::string& scratch, AnthropicBlockDelta& delta, std::string_view& rawPiece)
{
    const PieceField* typeField = nullptr;
    std::optional<Value> piece;
    const PieceField* pieceField = nullptr;
    if (!cursor.enterObject())
        return false;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        const auto field = std::find_if(pieceFields.begin(), pieceFields.end(),
                                        [&](const PieceField& candidate) { return PlainJsonCursor::isKey(*key, candidate.key); });
        bool isRead;
        if (PlainJsonCursor::isKey(*key, "type")) {
            isRead = !typeField && (typeField = passedBlockDeltaType(cursor)) != nullptr;
        } else if (field != pieceFields.end()) {
            isRead = !pieceField && cursor.readOnce(piece);
            pieceField = &*field;
        } else {
            isRead = cursor.skipValue();
        }
        if (!isRead)
            return false;
    }
    if (cursor.hasGivenUp() || !typeField)
        return false;
    // A missing piece is an empty one, as for the full reader; one of
    // another type, or under another key, is left to it.
    if (pieceField && (pieceField != typeField || !piece->isString()))
        return false;
    delta.kind = typeField->kind;
    delta.piece = piece ? piece->decoded(scratch) : std::string_view();
    rawPiece = piece ? piece->text : std::string_view();
    return true;
}

// The delta's members one by one; rawPiece is left on its piece's bytes as written, null when it has none.
bool readBlockDelta(std::string_view text, PlainJsonCursor::DecodingSpace& space, AnthropicBlockDelta& delta,
                    std::string_view& rawPiece)
{
    PlainJsonCursor cursor(text);
    bool hasType = false;
    std::optional<Value> index;
    bool hasDelta = false;
    if (!cursor.enterObject())
        return false;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        bool isRead;
        if (PlainJsonCursor::isKey(*key, "type"))
            isRead = !std::exchange(hasType, true) && cursor.passesPlainString("content_block_delta");
        else if (PlainJsonCursor::isKey(*key, "index"))
            isRead = cursor.readOnce(index);
        else if (PlainJsonCursor::isKey(*key, "delta"))
            isRead = !std::exchange(hasDelta, true) && readDeltaObject(cursor, space[0], delta, rawPiece);
        else
            isRead = cursor.skipValue();
        if (!isRead)
            return false;
    }
    const std::optional<qint64> blockIndex = index ? index->integer() : std::nullopt;
    if (!hasType || !blockIndex || !hasDelta || !cursor.isAtEnd())
        return false;
    delta.index = *blockIndex;
    return true;
}

// A delta laid out as the last one read member by member, which differs from it only in its piece.
bool readRepeatedDelta(std::string_view text, std::string& scratch, const AnthropicBlockDelta::Repeated& repeated,
                       AnthropicBlockDelta& delta)
{
    const std::optional<Value> piece = repeated.layout.pieceOf(text);
    if (!piece)
        return false;
    delta.index = repeated.index;
    delta.kind = repeated.kind;
    delta.piece = piece->decoded(scratch);
    return true;
}

} // namespace

std::optional<AnthropicBlockDelta> AnthropicBlockDelta::read(std::string_view text, PlainJsonCursor::DecodingSpace& space,
                                                             Repeated& repeated)
{
    // Filled where the caller keeps it: a delta built here and then copied
    // out stalls the processor while the copy waits for the stores.
    std::optional<AnthropicBlockDelta> delta(std::in_place);
    if (readRepeatedDelta(text, space[0], repeated, *delta))
        return delta;
    std::string_view rawPiece;
    if (!readBlockDelta(text, space, *delta, rawPiece)) {
        delta.reset();
        return delta;
    }
    if (rawPiece.data()) {
        repeated.layout.remember(text, rawPiece);
        repeated.index = delta->index;
        repeated.kind = delta->kind;
    }
    return delta;
}

} // namespace duzudevi
