#pragma once

#include "StreamDecoding/AgentStreamUpdateKind.h"
#include "StreamDecoding/AgentToolStreamProgress.h"
#include "StreamDecoding/StreamedText.h"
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
// message a non-streamed request would have returned, and the live texts
// shown while it streams. A block's text or thinking is kept once, in the
// live text of its kind, while its pieces lie there one after another; a
// block whose pieces cannot (one started with text of its own, a piece that
// is no UTF-8, pieces between those of another block of its kind) keeps its
// own copy from then on.
class AnthropicState {
public:
    AnthropicState();

    // "message_start": the message's top-level members, usage and any content.
    void applyMessageStart(const StreamEventValue& message);
    // "content_block_start".
    void startBlock(const StreamEventValue& block, qint64 index);
    // What a "content_block_delta" carried.
    struct Delta {
        // The live text the piece made longer.
        std::optional<AgentStreamUpdateKind> changedText;
        bool isToolArgumentPiece = false;
    };
    // The kinds of delta that add a piece to their block.
    enum class PieceKind { text, thinking, signature, toolArguments };
    Delta applyDelta(const StreamEventValue& delta, qint64 index);
    // A piece of one kind for the block at index, checked to be UTF-8: the
    // part of applyDelta that follows reading the delta, for deltas read
    // without a tree.
    Delta applyPiece(qint64 index, PieceKind kind, std::string_view piece);
    // "content_block_stop": a tool call's arguments are read into its input.
    void finishBlock(qint64 index);
    // "message_delta": the stop reason and later usage.
    void applyMessageDelta(const StreamEventValue& event);

    std::optional<AgentToolStreamProgress> toolProgress(qint64 index) const;
    // The same written over the progress kept from before; false, leaving it
    // as it is, when the block is no tool call.
    bool writeToolProgress(qint64 index, std::optional<AgentToolStreamProgress>& progress) const;
    // All thinking, and all reply text, streamed so far.
    const StreamedText& thinkingText() const { return m_thinkingText; }
    const StreamedText& visibleText() const { return m_visibleText; }

    // The message as compact JSON. Throws
    // ProviderStreamError::incompleteResponse when nothing arrived.
    QByteArray assembledMessage() const;

private:
    enum class Utf8 { checked, unchecked };
    Delta addPiece(qint64 index, PieceKind kind, std::string_view piece, Utf8 utf8);
    void addLivePiece(qint64 index, PieceKind kind, std::string_view piece, Utf8 utf8);

    // Where a block's text or thinking lies in the live text of its kind.
    struct LiveSpan {
        qsizetype start = 0;
        qsizetype size = 0;
    };
    using PieceKey = std::pair<qint64, PieceKind>;

    // Where the pieces of a block and kind go: its live span, or its own
    // text. Most pieces follow one of their block and kind, so the last
    // target is kept. Every change to the blocks but a piece's forgets it. A
    // copy forgets it too, since its blocks are others; a move takes it
    // along with the blocks and spans, whose nodes stay where they are.
    struct PieceTarget {
        qint64 index = 0;
        PieceKind kind = PieceKind::text;
        LiveSpan* span = nullptr;
        std::string* text = nullptr;

        PieceTarget() = default;
        PieceTarget(qint64 index, PieceKind kind, LiveSpan* span, std::string* text)
            : index(index)
            , kind(kind)
            , span(span)
            , text(text)
        {
        }
        PieceTarget(const PieceTarget&) {}
        PieceTarget(PieceTarget&& other) noexcept
            : index(other.index)
            , kind(other.kind)
            , span(std::exchange(other.span, nullptr))
            , text(std::exchange(other.text, nullptr))
        {
        }
        PieceTarget& operator=(const PieceTarget&)
        {
            span = nullptr;
            text = nullptr;
            return *this;
        }
        PieceTarget& operator=(PieceTarget&& other) noexcept
        {
            index = other.index;
            kind = other.kind;
            span = std::exchange(other.span, nullptr);
            text = std::exchange(other.text, nullptr);
            return *this;
        }

        bool isFor(qint64 blockIndex, PieceKind pieceKind) const
        {
            return (span || text) && index == blockIndex && kind == pieceKind;
        }
    };

    StreamedText& liveText(PieceKind kind);
    const StreamedText& liveText(PieceKind kind) const;
    // The block member a piece of text, thinking or a signature goes to, made when absent.
    std::string& blockText(qint64 index, PieceKind kind);
    PieceTarget& pieceTarget(qint64 index, PieceKind kind);
    // The target's own text, holding what its live span held, which is forgotten.
    std::string& ownText(PieceTarget& target);
    // The block at index was replaced: its spans are no longer its text.
    void forgetLiveSpans(qint64 index);

    Json m_root;
    std::map<qint64, Json> m_blocks;
    // A tool call's arguments may be as long as the file it writes.
    std::map<qint64, TextBuffer> m_partialToolJSON;
    Json m_usage;
    std::map<qint64, ToolStream> m_toolStreams;
    StreamedText m_thinkingText{StreamedText::Utf8Keeping::always};
    StreamedText m_visibleText{StreamedText::Utf8Keeping::always};
    std::map<PieceKey, LiveSpan> m_liveSpans;
    PieceTarget m_lastPieceTarget;
};

} // namespace duzudevi
