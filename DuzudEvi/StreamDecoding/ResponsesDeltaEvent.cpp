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

// A member nobody reads, passed; the first such number is noted in passedNumber.
bool passUnreadMember(PlainJsonCursor& cursor, std::string_view& passedNumber)
{
    const std::optional<Value> value = cursor.value();
    if (value && value->kind == PlainJsonCursor::Kind::number && !passedNumber.data())
        passedNumber = value->text;
    return value.has_value();
}

// The event's members one by one; rawPiece is left on its piece's bytes as
// written (null when it has none), passedNumber on the first number of a
// member nobody reads.
bool readDeltaEvent(std::string_view text, PlainJsonCursor::DecodingSpace& space, ResponsesDeltaEvent& event,
                    std::string_view& rawPiece, std::string_view& passedNumber)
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
            isRead = passUnreadMember(cursor, passedNumber);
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
    rawPiece = delta ? delta->text : std::string_view();
    return true;
}

// An event laid out as the last one read member by member, which differs from it only in its piece.
bool readRepeatedEvent(std::string_view text, std::string& scratch, const ResponsesDeltaEvent::Repeated& repeated,
                       ResponsesDeltaEvent& event)
{
    const std::optional<Value> piece = repeated.layout.pieceOf(text);
    if (!piece)
        return false;
    event.kind = repeated.kind;
    event.outputIndex = repeated.outputIndex;
    event.partIndex = repeated.partIndex;
    event.piece = piece->decoded(scratch);
    return true;
}

} // namespace

std::optional<ResponsesDeltaEvent> ResponsesDeltaEvent::read(std::string_view text, PlainJsonCursor::DecodingSpace& space,
                                                             Repeated& repeated)
{
    // Filled where the caller keeps it: an event built here and then copied
    // out stalls the processor while the copy waits for the stores.
    std::optional<ResponsesDeltaEvent> event(std::in_place);
    if (readRepeatedEvent(text, space[0], repeated, *event))
        return event;
    std::string_view rawPiece;
    std::string_view passedNumber;
    if (!readDeltaEvent(text, space, *event, rawPiece, passedNumber)) {
        event.reset();
        return event;
    }
    if (rawPiece.data()) {
        repeated.layout.remember(text, rawPiece, passedNumber);
        repeated.kind = event->kind;
        repeated.outputIndex = event->outputIndex;
        repeated.partIndex = event->partIndex;
    }
    return event;
}

} // namespace duzudevi
