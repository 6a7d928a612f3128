#include "StreamDecoding/ServerSentEventDecoder.h"

#include "StreamDecoding/ProviderStreamError.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>

namespace duzudevi {

namespace {

// The field text after the colon loses exactly one leading space.
QByteArrayView fieldValue(QByteArrayView line, qsizetype nameLength)
{
    QByteArrayView value = line.sliced(nameLength);
    if (value.startsWith(' '))
        value = value.sliced(1);
    return value;
}

// Where the line starting at from ends: at its CR or LF, or at the end of
// the block. memchr looks at many bytes at once, which matters for long
// lines; most blocks hold no CR at all, and then only LF is looked for.
qsizetype endOfLine(QByteArrayView block, qsizetype from, bool blockHasCarriageReturn)
{
    const char* start = block.data() + from;
    const size_t length = size_t(block.size() - from);
    const void* lineFeed = std::memchr(start, '\n', length);
    const size_t beforeLineFeed = lineFeed ? size_t(static_cast<const char*>(lineFeed) - start) : length;
    const void* carriageReturn = blockHasCarriageReturn ? std::memchr(start, '\r', beforeLineFeed) : nullptr;
    return from + qsizetype(carriageReturn ? static_cast<const char*>(carriageReturn) - start : beforeLineFeed);
}

// Whether a line starts with a field name: a plain comparison of a few
// bytes, which costs less than a call for each line.
bool startsWithField(QByteArrayView line, QByteArrayView field)
{
    return line.size() >= field.size() && std::memcmp(line.data(), field.data(), size_t(field.size())) == 0;
}

bool isLeadingBlank(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ';
}

} // namespace

ServerSentEventDecoder::ServerSentEventDecoder()
    : ServerSentEventDecoder(Limits{})
{
}

ServerSentEventDecoder::ServerSentEventDecoder(Limits limits)
    : m_limits(limits)
{
}

std::vector<ServerSentEventDecoder::Event> ServerSentEventDecoder::append(QByteArrayView chunk)
{
    push(chunk);
    std::vector<Event> events;
    while (const std::optional<EventView> event = nextEvent())
        events.push_back(copied(*event));
    return events;
}

void ServerSentEventDecoder::push(QByteArrayView chunk)
{
    m_bodyBytes += chunk.size();
    if (m_bodyBytes > m_limits.maximumBodyBytes)
        throw ProviderStreamError::tooLarge();
    // Bytes of events handed out go once they are most of the buffer, which
    // moves each byte a bounded number of times at far fewer calls.
    if (m_eventStart * 2 >= qsizetype(m_buffer.size()))
        discardConsumedBytes();
    m_buffer.append(chunk.data(), size_t(chunk.size()));
}

std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::nextEvent()
{
    if (std::optional<EventView> event = nextCompleteEvent())
        return event;
    if (qsizetype(m_buffer.size()) - m_eventStart > m_limits.maximumEventBytes)
        throw ProviderStreamError::tooLarge();
    return std::nullopt;
}

std::vector<ServerSentEventDecoder::Event> ServerSentEventDecoder::drainEvents()
{
    std::vector<Event> events;
    while (const std::optional<EventView> event = nextCompleteEvent())
        events.push_back(copied(*event));
    discardConsumedBytes();
    return events;
}

std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::nextCompleteEvent()
{
    while (const std::optional<Boundary> boundary = nextBoundary()) {
        const QByteArrayView block(m_buffer.data() + m_eventStart, boundary->start - m_eventStart);
        m_eventStart = boundary->start + boundary->length;
        m_searchFrom = m_eventStart;
        if (std::optional<EventView> event = parseEventView(block, m_joinedData))
            return event;
    }
    return std::nullopt;
}

std::vector<ServerSentEventDecoder::Event> ServerSentEventDecoder::finish()
{
    std::vector<Event> events = drainEvents();
    if (!m_buffer.empty()) {
        if (std::optional<Event> event = parseEvent(QByteArrayView(m_buffer.data(), qsizetype(m_buffer.size()))))
            events.push_back(std::move(*event));
    }
    m_buffer.clear();
    m_searchFrom = 0;
    return events;
}

// The earlier of the first LF LF and the first CR LF CR LF. Each LF is looked
// at once, with the bytes around it; only the last few bytes, whose
// neighbours have not arrived, are looked at again after the next chunk.
std::optional<ServerSentEventDecoder::Boundary> ServerSentEventDecoder::nextBoundary()
{
    const char* bytes = m_buffer.data();
    const qsizetype size = qsizetype(m_buffer.size());
    qsizetype position = m_searchFrom;
    while (position < size) {
        const void* found = std::memchr(bytes + position, '\n', size_t(size - position));
        if (!found)
            break;
        const qsizetype lineFeed = static_cast<const char*>(found) - bytes;
        // A CR LF CR LF whose first LF is this one starts before an LF LF here could.
        if (lineFeed > m_eventStart && bytes[lineFeed - 1] == '\r' && lineFeed + 2 < size
            && bytes[lineFeed + 1] == '\r' && bytes[lineFeed + 2] == '\n')
            return Boundary{lineFeed - 1, 4};
        if (lineFeed + 1 < size && bytes[lineFeed + 1] == '\n')
            return Boundary{lineFeed, 2};
        position = lineFeed + 1;
    }
    m_searchFrom = std::max(m_eventStart, size - 3);
    return std::nullopt;
}

void ServerSentEventDecoder::discardConsumedBytes()
{
    if (m_eventStart == 0)
        return;
    m_buffer.erase(0, size_t(m_eventStart));
    m_searchFrom -= m_eventStart;
    m_eventStart = 0;
}

std::optional<ServerSentEventDecoder::Event> ServerSentEventDecoder::parseEvent(QByteArrayView block)
{
    QByteArray joinedData;
    if (const std::optional<EventView> event = parseEventView(block, joinedData))
        return copied(*event);
    return std::nullopt;
}

std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::parseEventView(QByteArrayView block,
                                                                                     QByteArray& joinedData)
{
    static constexpr QByteArrayView eventField("event:");
    static constexpr QByteArrayView dataField("data:");

    std::optional<QByteArrayView> name;
    std::optional<QByteArrayView> data;
    bool dataIsJoined = false;
    const bool hasCarriageReturn = std::memchr(block.data(), '\r', size_t(block.size())) != nullptr;
    qsizetype lineStart = 0;
    while (lineStart < block.size()) {
        const qsizetype lineEnd = endOfLine(block, lineStart, hasCarriageReturn);
        const QByteArrayView line = block.sliced(lineStart, lineEnd - lineStart);
        if (startsWithField(line, eventField)) {
            name = fieldValue(line, eventField.size());
        } else if (startsWithField(line, dataField)) {
            const QByteArrayView value = fieldValue(line, dataField.size());
            if (!data) {
                data = value;
            } else {
                if (!dataIsJoined) {
                    // Resizing keeps the buffer's memory for the next event of several lines.
                    joinedData.resize(0);
                    joinedData.append(*data);
                    dataIsJoined = true;
                }
                joinedData.append('\n').append(value);
            }
        }
        // Comments (":"), "id:" and "retry:" lines, bare field names and blank lines say nothing here.
        const bool crLf = lineEnd + 1 < block.size() && block[lineEnd] == '\r' && block[lineEnd + 1] == '\n';
        lineStart = lineEnd + (crLf ? 2 : 1);
    }
    if (!data)
        return std::nullopt;
    return EventView{name, dataIsJoined ? QByteArrayView(joinedData) : *data};
}

ServerSentEventDecoder::Event ServerSentEventDecoder::copied(const EventView& view)
{
    Event event;
    if (view.name)
        event.name = view.name->toByteArray();
    event.data = view.data.toByteArray();
    return event;
}

ServerSentEventDecoder::BodyKind ServerSentEventDecoder::looksLikeEventStream(QByteArrayView bodyStart)
{
    static constexpr std::array<QLatin1StringView, 4> fieldNames{
        QLatin1StringView("event:"), QLatin1StringView("data:"), QLatin1StringView("id:"), QLatin1StringView("retry:")};
    // Six characters never take more than this many bytes, and six decide.
    static constexpr qsizetype decidingBytes = 24;

    qsizetype start = 0;
    while (start < bodyStart.size() && isLeadingBlank(bodyStart[start]))
        ++start;
    if (start == bodyStart.size())
        return BodyKind::undecided;

    const QString text = QString::fromUtf8(bodyStart.sliced(start, std::min(bodyStart.size() - start, decidingBytes)));
    if (text.startsWith(QLatin1Char(':')))
        return BodyKind::eventStream;
    for (const QLatin1StringView field : fieldNames) {
        if (text.startsWith(field))
            return BodyKind::eventStream;
    }
    if (text.size() > 5)
        return BodyKind::otherBody;
    for (const QLatin1StringView field : fieldNames) {
        if (field.startsWith(text))
            return BodyKind::undecided;
    }
    return BodyKind::otherBody;
}

} // namespace duzudevi
