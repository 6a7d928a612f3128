#include "StreamDecoding/ResponsesDeltaEvent.h"

#include <utility>

namespace duzudevi {

namespace {

using Value = PlainJsonCursor::Value;

// The kind of the delta type at the cursor, passed; none for another type,
// which the full reader takes.
std::optional<ResponsesDeltaEvent::Kind> passedDeltaType(PlainJsonCursor& cursor)
{
    for (const auto& [deltaType, kind] : ResponsesDeltaEvent::deltaTypes) {
        if (cursor.passesPlainString(deltaType))
            return kind;
    }
    return std::nullopt;
}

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
    for (const auto& [deltaType, kind] : deltaTypes) {
        if (type == deltaType)
            return kind;
    }
    return std::nullopt;
}

namespace {

bool readDeltaEvent(std::string_view text, PlainJsonCursor::DecodingSpace& space, ResponsesDeltaEvent& event)
{
    using Kind = ResponsesDeltaEvent::Kind;
    PlainJsonCursor cursor(text);
    std::optional<Kind> kind;
    bool hasType = false;
    std::optional<Value> outputIndexMember;
    std::optional<Value> summaryIndexMember;
    std::optional<Value> contentIndexMember;
    std::optional<Value> delta;
    if (!cursor.enterObject())
        return false;
    while (const std::optional<std::string_view> key = cursor.nextKey()) {
        bool isRead;
        if (PlainJsonCursor::isKey(*key, "type"))
            isRead = !std::exchange(hasType, true) && (kind = passedDeltaType(cursor)).has_value();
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
            return false;
    }
    std::optional<qint64> outputIndex;
    std::optional<qint64> summaryIndex;
    std::optional<qint64> contentIndex;
    if (!kind || !cursor.isAtEnd() || !readIndex(outputIndexMember, outputIndex)
        || !readIndex(summaryIndexMember, summaryIndex) || !readIndex(contentIndexMember, contentIndex))
        return false;
    event.kind = *kind;
    event.outputIndex = outputIndex.value_or(0);
    event.partIndex = summaryIndex ? *summaryIndex : contentIndex.value_or(0);
    // A missing piece is an empty one, as for the full reader.
    event.piece = delta ? delta->decoded(space[0]) : std::string_view();
    return true;
}

} // namespace

std::optional<ResponsesDeltaEvent> ResponsesDeltaEvent::read(std::string_view text, PlainJsonCursor::DecodingSpace& space)
{
    // Filled where the caller keeps it: an event built here and then copied
    // out stalls the processor while the copy waits for the stores.
    std::optional<ResponsesDeltaEvent> event(std::in_place);
    if (!readDeltaEvent(text, space, *event))
        event.reset();
    return event;
}

} // namespace duzudevi
