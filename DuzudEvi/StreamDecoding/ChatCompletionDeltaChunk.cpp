#include "StreamDecoding/ChatCompletionDeltaChunk.h"

#include "StreamDecoding/RepeatedChatCompletionChunk.h"

namespace duzudevi {

namespace {

using Value = PlainJsonCursor::Value;

// A text member of the delta: absent or null is empty, as for the full
// reader, and anything else but a string is left to it.
bool decodeText(const std::optional<Value>& member, std::string& scratch, std::string_view& text)
{
    if (!member || member->isNull())
        return true;
    if (!member->isString())
        return false;
    text = member->decoded(scratch);
    return true;
}

// The delta of the first choice; only its text members are plain.
bool readDelta(PlainJsonCursor& cursor, ChatCompletionDeltaChunk& chunk, PlainJsonCursor::DecodingSpace& space)
{
    std::optional<Value> role;
    std::optional<Value> content;
    std::optional<Value> reasoning;
    std::optional<Value> reasoningContent;
    if (!cursor.enterObject())
        return false;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        bool isRead;
        if (PlainJsonCursor::isKey(*key, "content"))
            isRead = cursor.readOnce(content);
        else if (PlainJsonCursor::isKey(*key, "reasoning"))
            isRead = cursor.readOnce(reasoning);
        else if (PlainJsonCursor::isKey(*key, "reasoning_content"))
            isRead = cursor.readOnce(reasoningContent);
        else if (PlainJsonCursor::isKey(*key, "role"))
            isRead = cursor.readOnce(role);
        else
            isRead = !PlainJsonCursor::isKey(*key, "tool_calls") && !PlainJsonCursor::isKey(*key, "reasoning_details") && cursor.skipValue();
        if (!isRead)
            return false;
    }
    if (cursor.hasGivenUp() || (role && !role->isString() && !role->isNull()))
        return false;
    if (role && role->isString())
        chunk.role = role->decoded(space[3]);
    return decodeText(content, space[0], chunk.content) && decodeText(reasoning, space[1], chunk.reasoning)
           && decodeText(reasoningContent, space[2], chunk.reasoningContent);
}

// The first choice, without a finish reason; later choices are only checked.
bool readChoices(PlainJsonCursor& cursor, ChatCompletionDeltaChunk& chunk, PlainJsonCursor::DecodingSpace& space)
{
    if (!cursor.enterArray() || !cursor.nextElement() || !cursor.enterObject())
        return false;
    bool hasDelta = false;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        bool isRead;
        if (PlainJsonCursor::isKey(*key, "delta")) {
            isRead = !hasDelta && readDelta(cursor, chunk, space);
            hasDelta = true;
        } else if (PlainJsonCursor::isKey(*key, "finish_reason") || PlainJsonCursor::isKey(*key, "native_finish_reason")) {
            const std::optional<Value> reason = cursor.value();
            isRead = reason && reason->isNull();
        } else {
            isRead = cursor.skipValue();
        }
        if (!isRead)
            return false;
    }
    while (cursor.nextElement()) {
        if (!cursor.skipValue())
            return false;
    }
    return hasDelta && !cursor.hasGivenUp();
}

// The place of a kept member's key; keptMemberNames.size() for any other key.
// The loop is unrolled so that each name's length and bytes are constants
// the comparison is compiled with, which costs a few instructions a name.
size_t keptMemberPlace(std::string_view key)
{
    const auto& names = ChatCompletionDeltaChunk::keptMemberNames;
#pragma GCC unroll 8
    for (size_t place = 0; place < names.size(); ++place) {
        if (PlainJsonCursor::isKey(key, names[place]))
            return place;
    }
    return names.size();
}

// The whole chunk into one filled in place: a chunk is a few hundred bytes,
// and copying it out of a reader that made it cost more than reading it.
bool readChunk(std::string_view text, PlainJsonCursor::DecodingSpace& space, ChatCompletionDeltaChunk& chunk)
{
    const auto& names = ChatCompletionDeltaChunk::keptMemberNames;
    PlainJsonCursor cursor(text);
    bool hasChoices = false;
    if (!cursor.enterObject())
        return false;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        const size_t keptPlace = keptMemberPlace(*key);
        bool isRead;
        if (keptPlace < names.size()) {
            isRead = cursor.readOnce(chunk.keptMembers[keptPlace]);
        } else if (PlainJsonCursor::isKey(*key, "choices")) {
            isRead = !hasChoices && readChoices(cursor, chunk, space);
            hasChoices = true;
        } else {
            isRead = !PlainJsonCursor::isKey(*key, "error") && !PlainJsonCursor::isKey(*key, "type") && cursor.skipValue();
        }
        if (!isRead)
            return false;
    }
    return hasChoices && cursor.isAtEnd();
}

} // namespace

std::optional<ChatCompletionDeltaChunk> ChatCompletionDeltaChunk::read(std::string_view text,
                                                                       PlainJsonCursor::DecodingSpace& space,
                                                                       RepeatedChatCompletionChunk& repeated)
{
    std::optional<ChatCompletionDeltaChunk> chunk(std::in_place);
    if (repeated.read(text, space, *chunk))
        return chunk;
    if (readChunk(text, space, *chunk))
        repeated.remember(text, *chunk);
    else
        chunk.reset();
    return chunk;
}

} // namespace duzudevi
