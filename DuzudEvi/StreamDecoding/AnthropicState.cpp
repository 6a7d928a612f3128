/*
 * Turns stream events into one message. Blocks are kept as JSON by index, while text and thinking
 * pieces go to two buffers shared by the blocks, with a span marking a block's stretch. Tool
 * arguments gather as raw text and are parsed when their block finishes, so an unfinished call has
 * none of them in the result. Both ways of applying a delta end in addPiece, and assembledMessage
 * joins blocks and stretches without changing the state.
 */
#include "StreamDecoding/AnthropicState.h"

#include "StreamDecoding/ProviderStreamError.h"
#include "Json/StreamJson.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventValue.h"

#include <array>

namespace duzudevi {

namespace {

// Counted in UTF-16 units, since the cut is made after the conversion to QString.
constexpr qsizetype loggedArgumentPrefixLength = 200;
constexpr std::array<std::string_view, 6> messageStartMembers{"id", "type", "role", "model", "stop_reason", "stop_sequence"};
constexpr std::array<std::string_view, 2> messageDeltaMembers{"stop_reason", "stop_sequence"};

// Read where the arguments lie: they may be as long as the file a call writes.
std::optional<Json> argumentsObject(TextBuffer& argumentText)
{
    argumentText.makeRoomAfter(JsonText::readAheadBytes);
    try {
        Json value = JsonText::parseInPlace(argumentText);
        // Valid JSON that is no object, such as [1], ends like a failed parse: the caller logs it
        // and sets no input.
        if (value.is_object())
            return value;
    } catch (const JsonDecodeError&) {
    }
    return std::nullopt;
}

void logUnreadableArguments(qint64 index, const Json& block, QByteArrayView argumentText)
{
    const std::string* toolName = StreamJson::string(block, "name");
    Vidiv::logger()->log(VidivLogLevel::error,
                         QStringLiteral("Accumulated tool-argument JSON failed to parse; tool_use block left without input"),
                         {{QStringLiteral("action"), QStringLiteral("parse_streamed_tool_arguments")},
                          {QStringLiteral("block_index"), index},
                          {QStringLiteral("tool_name"), toolName ? StreamJson::toQString(*toolName) : QStringLiteral("unknown")},
                          {QStringLiteral("json_prefix"), StreamJson::toQString(std::string_view(argumentText.data(), size_t(argumentText.size()))).left(loggedArgumentPrefixLength)}});
}

// The block member a piece of text, thinking or a signature is appended to.
std::string_view pieceKey(AnthropicState::PieceKind kind)
{
    // Tool arguments do not get here, because addPiece stores them in m_partialToolJSON first; the
    // return after the switch serves signatures.
    switch (kind) {
    case AnthropicState::PieceKind::text: return "text";
    case AnthropicState::PieceKind::thinking: return "thinking";
    case AnthropicState::PieceKind::signature:
    case AnthropicState::PieceKind::toolArguments: break;
    }
    return "signature";
}

} // namespace

AnthropicState::AnthropicState()
    : m_root({{"type", "message"}, {"role", "assistant"}, {"content", Json::array()}})
    , m_usage(Json::object())
{
}

void AnthropicState::applyMessageStart(const StreamEventValue& message)
{
    // The kept target may point into a block or span replaced below, and the next piece would then
    // be written through a dangling pointer.
    m_lastPieceTarget = PieceTarget();
    message.copyMembers(m_root, messageStartMembers);
    if (const std::optional<StreamEventValue> usage = message.object("usage"))
        usage->copyNonNullMembers(m_usage);
    if (const std::optional<StreamEventValue> content = message.array("content")) {
        const std::vector<StreamEventValue> blocks = content->elements();
        for (size_t position = 0; position < blocks.size(); ++position) {
            // An element that is no object is skipped but still uses up its position: of [object,
            // 5, object], the blocks get indexes 0 and 2.
            if (blocks[position].isObject()) {
                m_blocks[qint64(position)] = blocks[position].toJson();
                // A span left from an earlier block at this index would make assembledMessage
                // write the old text in place of the new.
                forgetLiveSpans(qint64(position));
            }
        }
    }
}

void AnthropicState::startBlock(const StreamEventValue& block, qint64 index)
{
    m_lastPieceTarget = PieceTarget();
    m_blocks[index] = block.toJson();
    forgetLiveSpans(index);
    if (block.stringOrEmpty("type") == "tool_use") {
        // Makes an empty entry, and drops the arguments of an earlier call if the same index
        // starts again.
        m_partialToolJSON[index].clear();
        m_toolStreams[index] = ToolStream::named(StreamJson::toQString(block.stringOrEmpty("name")));
    }
}

AnthropicState::Delta AnthropicState::applyDelta(const StreamEventValue& delta, qint64 index)
{
    const auto [typeMember, textMember, thinkingMember, signatureMember, argumentMember] =
        delta.members<5>({"type", "text", "thinking", "signature", "partial_json"});
    const std::string_view type = StreamEventValue::textOf(typeMember);
    if (type == "input_json_delta")
        return addPiece(index, PieceKind::toolArguments, StreamEventValue::textOf(argumentMember), Utf8::unchecked);
    if (type == "text_delta")
        return addPiece(index, PieceKind::text, StreamEventValue::textOf(textMember), Utf8::unchecked);
    if (type == "thinking_delta")
        return addPiece(index, PieceKind::thinking, StreamEventValue::textOf(thinkingMember), Utf8::unchecked);
    if (type == "signature_delta")
        return addPiece(index, PieceKind::signature, StreamEventValue::textOf(signatureMember), Utf8::unchecked);
    // A delta of another type changes nothing and reports nothing.
    return {};
}

AnthropicState::Delta AnthropicState::applyPiece(qint64 index, PieceKind kind, std::string_view piece)
{
    return addPiece(index, kind, piece, Utf8::checked);
}

AnthropicState::Delta AnthropicState::addPiece(qint64 index, PieceKind kind, std::string_view piece, Utf8 utf8)
{
    if (kind == PieceKind::toolArguments) {
        TextBuffer& argumentText = m_partialToolJSON[index];
        // Appended before the tool stream is told, so that the full text it is given already ends
        // with this piece.
        argumentText.append(piece.data(), qsizetype(piece.size()));
        if (const auto stream = m_toolStreams.find(index); stream != m_toolStreams.end()) {
            const QByteArrayView text = argumentText.view();
            stream->second.addArgumentPiece(piece, std::string_view(text.data(), size_t(text.size())));
        }
        // Reported even for an empty piece or a block without a tool stream, for which
        // toolProgress has nothing.
        return {std::nullopt, true};
    }

    if (kind == PieceKind::signature) {
        ownText(pieceTarget(index, kind)).append(piece);
        return {};
    }
    // An empty piece goes through as well, so that its block and text member exist in the message,
    // but it is not reported as a change.
    addLivePiece(index, kind, piece, utf8);
    if (piece.empty())
        return {};
    return {kind == PieceKind::thinking ? AgentStreamUpdateKind::thinking : AgentStreamUpdateKind::response};
}

void AnthropicState::addLivePiece(qint64 index, PieceKind kind, std::string_view piece, Utf8 utf8)
{
    // The target has to be found before the live text grows, because a new span starts at the
    // text's current end.
    PieceTarget& target = pieceTarget(index, kind);
    StreamedText& live = liveText(kind);
    const qsizetype keptEnd = live.keptUtf8().size();
    const bool isKept = utf8 == Utf8::checked ? (live.appendCheckedUtf8(piece), true) : live.append(piece);
    // A span grows only while it ends where the live text ended before this piece. With "Hello"
    // from block 0, its span is 0+5 and " you" makes it 0+9. If block 2 then adds "Hi" at 9, the
    // text ends at 11, and the next piece of block 0 no longer joins on: 9 is not 11.
    if (target.span && isKept && target.span->start + target.span->size == keptEnd) {
        target.span->size += qsizetype(piece.size());
        return;
    }
    // The live text was offered the piece too; the block now holds its earlier text and this piece
    // itself.
    ownText(target).append(piece);
}

StreamedText& AnthropicState::liveText(PieceKind kind)
{
    return kind == PieceKind::thinking ? m_thinkingText : m_visibleText;
}

const StreamedText& AnthropicState::liveText(PieceKind kind) const
{
    return kind == PieceKind::thinking ? m_thinkingText : m_visibleText;
}

std::string& AnthropicState::blockText(qint64 index, PieceKind kind)
{
    // A piece may come for a block that was never started: the lookup makes a null value, which
    // becomes an object here.
    Json& block = m_blocks[index];
    if (!block.is_object())
        block = Json::object();
    if (kind == PieceKind::text && !block.contains("type"))
        block["type"] = "text";
    return StreamJson::stringMember(block, pieceKey(kind));
}

AnthropicState::PieceTarget& AnthropicState::pieceTarget(qint64 index, PieceKind kind)
{
    if (m_lastPieceTarget.isFor(index, kind))
        return m_lastPieceTarget;
    // Called even when a span will hold the text, since assembledMessage looks the member up and
    // throws if it is missing.
    std::string& text = blockText(index, kind);
    LiveSpan* span = nullptr;
    if (kind != PieceKind::signature) {
        const PieceKey key(index, kind);
        // A new span needs an empty member. Text already there came with the block or was moved
        // out of a span, and pieces are then appended to it directly.
        if (const auto found = m_liveSpans.find(key); found != m_liveSpans.end())
            span = &found->second;
        else if (text.empty())
            span = &m_liveSpans.emplace(key, LiveSpan{liveText(kind).keptUtf8().size(), 0}).first->second;
    }
    // Exactly one of span and text is set, which ownText and addLivePiece rely on.
    m_lastPieceTarget = PieceTarget(index, kind, span, span ? nullptr : &text);
    return m_lastPieceTarget;
}

std::string& AnthropicState::ownText(PieceTarget& target)
{
    if (!target.span)
        return *target.text;
    // Read before the erase, because target.span points into the map entry that goes away; the
    // bytes themselves stay in the live text.
    const QByteArrayView kept = liveText(target.kind).keptUtf8().sliced(target.span->start, target.span->size);
    m_liveSpans.erase(PieceKey(target.index, target.kind));
    target.span = nullptr;
    target.text = &blockText(target.index, target.kind);
    target.text->assign(kept.data(), size_t(kept.size()));
    return *target.text;
}

void AnthropicState::forgetLiveSpans(qint64 index)
{
    m_liveSpans.erase(PieceKey(index, PieceKind::text));
    m_liveSpans.erase(PieceKey(index, PieceKind::thinking));
}

void AnthropicState::finishBlock(qint64 index)
{
    m_lastPieceTarget = PieceTarget();
    // Marked complete before the arguments are parsed, so a call with unreadable arguments counts
    // as complete too.
    if (const auto stream = m_toolStreams.find(index); stream != m_toolStreams.end())
        stream->second.isComplete = true;

    const auto block = m_blocks.find(index);
    if (block == m_blocks.end() || StreamJson::stringOrEmpty(block->second, "type") != "tool_use")
        return;
    const auto argumentText = m_partialToolJSON.find(index);
    if (argumentText == m_partialToolJSON.end())
        return;
    TextBuffer text = std::move(argumentText->second);
    // With the entry gone, a second stop for this block returns above and leaves the input as it
    // is.
    m_partialToolJSON.erase(argumentText);
    // A call that streamed no arguments keeps whatever input its block started with.
    if (text.isEmpty())
        return;
    if (std::optional<Json> input = argumentsObject(text))
        block->second["input"] = std::move(*input);
    else
        logUnreadableArguments(index, block->second, text.view());
}

void AnthropicState::applyMessageDelta(const StreamEventValue& event)
{
    if (const std::optional<StreamEventValue> delta = event.object("delta"))
        delta->copyMembers(m_root, messageDeltaMembers);
    // Null members are skipped, so a count from the start of the message is not wiped out by a
    // later null.
    if (const std::optional<StreamEventValue> usage = event.object("usage"))
        usage->copyNonNullMembers(m_usage);
}

std::optional<AgentToolStreamProgress> AnthropicState::toolProgress(qint64 index) const
{
    const auto stream = m_toolStreams.find(index);
    if (stream == m_toolStreams.end())
        return std::nullopt;
    return stream->second.progress(index);
}

bool AnthropicState::writeToolProgress(qint64 index, std::optional<AgentToolStreamProgress>& progress) const
{
    const auto stream = m_toolStreams.find(index);
    if (stream == m_toolStreams.end())
        return false;
    stream->second.writeProgress(index, progress);
    return true;
}

QByteArray AnthropicState::assembledMessage() const
{
    // Either a block or an id is enough to give a message, even if the stream broke off after it.
    if (m_blocks.empty() && !m_root.contains("id"))
        throw ProviderStreamError::incompleteResponse();
    // The blocks and the live texts hold every streamed text: each is
    // written where it is kept rather than copied into the message.
    Json message = m_root;
    if (!m_usage.empty())
        message["usage"] = m_usage;
    JsonText::ValuesInPlace blocks;
    JsonText::placeElements(message["content"], m_blocks, blocks);
    JsonText::StringsInPlace texts;
    for (const auto& [key, span] : m_liveSpans) {
        const QByteArrayView text = liveText(key.second).keptUtf8().sliced(span.start, span.size);
        // The address of the block's own string is the key, so the writer can put the live text in
        // its place. The views point into the live texts, which cannot grow before the JSON is
        // written below.
        texts.emplace(&m_blocks.at(key.first).at(pieceKey(key.second)), std::string_view(text.data(), size_t(text.size())));
    }
    return JsonText::compact(message, blocks, texts);
}

} // namespace duzudevi
