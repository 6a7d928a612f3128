#pragma once

#include "StreamDecoding/AgentToolStreamProgress.h"
#include "StreamDecoding/ProviderTextDelta.h"
#include "StreamDecoding/ToolStream.h"
#include "Json/Json.h"
#include "Json/TextBuffer.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace duzudevi {

class StreamEventValue;

// A streamed Anthropic Messages response assembled event by event into the
// message a non-streamed request would have returned.
class AnthropicState {
public:
    AnthropicState();

    // "message_start": the message's top-level members, usage and any content.
    void applyMessageStart(const StreamEventValue& message);
    // "content_block_start".
    void startBlock(const StreamEventValue& block, qint64 index);
    // What a "content_block_delta" carried.
    struct Delta {
        std::optional<ProviderTextDelta> text;
        bool isToolArgumentPiece = false;
    };
    // The kinds of delta that add a piece to their block.
    enum class PieceKind { text, thinking, signature, toolArguments };
    Delta applyDelta(const StreamEventValue& delta, qint64 index);
    // A piece of one kind for the block at index: the part of applyDelta
    // that follows reading the delta, for deltas read without a tree.
    Delta applyPiece(qint64 index, PieceKind kind, std::string_view piece);
    // "content_block_stop": a tool call's arguments are read into its input.
    void finishBlock(qint64 index);
    // "message_delta": the stop reason and later usage.
    void applyMessageDelta(const StreamEventValue& event);

    std::optional<AgentToolStreamProgress> toolProgress(qint64 index) const;

    // The message as compact JSON. Throws
    // ProviderStreamError::incompleteResponse when nothing arrived.
    QByteArray assembledMessage() const;

private:
    // The text a piece of text, thinking or a signature goes to, made when absent.
    std::string& pieceText(qint64 index, PieceKind kind);

    // Where the last such piece went: most pieces follow one of their block
    // and kind. Every change to the blocks but a piece's forgets it. A copy
    // forgets it too, since its blocks are others; a move takes it along
    // with the blocks, whose nodes stay where they are.
    struct PieceTarget {
        qint64 index = 0;
        PieceKind kind = PieceKind::text;
        std::string* text = nullptr;

        PieceTarget() = default;
        PieceTarget(qint64 index, PieceKind kind, std::string* text)
            : index(index)
            , kind(kind)
            , text(text)
        {
        }
        PieceTarget(const PieceTarget&) {}
        PieceTarget(PieceTarget&& other) noexcept
            : index(other.index)
            , kind(other.kind)
            , text(std::exchange(other.text, nullptr))
        {
        }
        PieceTarget& operator=(const PieceTarget&)
        {
            text = nullptr;
            return *this;
        }
        PieceTarget& operator=(PieceTarget&& other) noexcept
        {
            index = other.index;
            kind = other.kind;
            text = std::exchange(other.text, nullptr);
            return *this;
        }
    };

    Json m_root;
    std::map<qint64, Json> m_blocks;
    // A tool call's arguments may be as long as the file it writes.
    std::map<qint64, TextBuffer> m_partialToolJSON;
    Json m_usage;
    std::map<qint64, ToolStream> m_toolStreams;
    PieceTarget m_lastPieceText;
};

} // namespace duzudevi
