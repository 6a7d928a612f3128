#include "StreamDecoding/ResponsesDeltaEvent.h"

namespace duzudevi {

namespace {

using Value = PlainJsonCursor::Value;

// An index member that is absent counts as none; one that is no integer leaves the event to the full reader.
bool readIndex(const std::optional<Value>& member, std::optional<qint64>& index)
{
    if (!member)
        return true;
    index = member->integer();
    return index.has_value();
}

} // namespace

std::optional<ResponsesDeltaEvent::Kind> ResponsesDeltaEvent::kindOf(std::string_view type)
{
    if (type == "response.output_text.delta")
        return Kind::replyText;
    if (type == "response.reasoning_summary_text.delta" || type == "response.reasoning_text.delta")
        return Kind::reasoningText;
    if (type == "response.function_call_arguments.delta")
        return Kind::toolArguments;
    return std::nullopt;
}

std::optional<ResponsesDeltaEvent> ResponsesDeltaEvent::read(std::string_view text, PlainJsonCursor::DecodingSpace& space)
{
    PlainJsonCursor cursor(text);
    std::optional<Value> type;
    std::optional<Value> outputIndexMember;
    std::optional<Value> summaryIndexMember;
    std::optional<Value> contentIndexMember;
    std::optional<Value> delta;
    if (!cursor.enterObject())
        return std::nullopt;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        bool isRead;
        if (PlainJsonCursor::isKey(*key, "type"))
            isRead = cursor.readOnce(type) && type->isString() && !type->hasEscapes && kindOf(type->text);
        else if (PlainJsonCursor::isKey(*key, "output_index"))
            isRead = cursor.readOnce(outputIndexMember);
        else if (PlainJsonCursor::isKey(*key, "summary_index"))
            isRead = cursor.readOnce(summaryIndexMember);
        else if (PlainJsonCursor::isKey(*key, "content_index"))
            isRead = cursor.readOnce(contentIndexMember);
        else if (PlainJsonCursor::isKey(*key, "delta"))
            isRead = cursor.readOnce(delta) && delta->isString();
        else
            isRead = cursor.skipValue();
        if (!isRead)
            return std::nullopt;
    }
    std::optional<qint64> outputIndex;
    std::optional<qint64> summaryIndex;
    std::optional<qint64> contentIndex;
    if (!type || !cursor.isAtEnd() || !readIndex(outputIndexMember, outputIndex)
        || !readIndex(summaryIndexMember, summaryIndex) || !readIndex(contentIndexMember, contentIndex))
        return std::nullopt;
    ResponsesDeltaEvent event;
    event.kind = *kindOf(type->text);
    event.outputIndex = outputIndex.value_or(0);
    event.partIndex = summaryIndex ? *summaryIndex : contentIndex.value_or(0);
    // A missing piece is an empty one, as for the full reader.
    event.piece = delta ? delta->decoded(space[0]) : std::string_view();
    return event;
}

} // namespace duzudevi
