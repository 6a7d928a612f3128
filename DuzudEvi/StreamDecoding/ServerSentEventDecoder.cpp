#include "StreamDecoding/ServerSentEventDecoder.h"

#include "StreamDecoding/LineBreakScanner.h"
#include "StreamDecoding/ProviderStreamError.h"

#include <QString>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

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

// Whether a line starts with a field name: a plain comparison of a few
// bytes, which costs less than a call for each line.
bool startsWithField(QByteArrayView line, QByteArrayView field)
{
    return line.size() >= field.size() && std::memcmp(line.data(), field.data(), size_t(field.size())) == 0;
}

QByteArrayView viewOf(const std::string& bytes)
{
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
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

void ServerSentEventDecoder::throwTooLarge()
{
    throw ProviderStreamError::tooLarge();
}

std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::nextEvent()
{
    // One object returned on every path, built where the caller keeps it: an
    // event copied out right after it was stored stalls the processor.
    std::optional<EventView> event = nextCompleteEvent();
    if (!event && m_unfinishedEvent.size() > m_limits.maximumEventBytes)
        throwTooLarge();
    return event;
}

std::vector<ServerSentEventDecoder::Event> ServerSentEventDecoder::drainEvents()
{
    std::vector<Event> events;
    while (const std::optional<EventView> event = nextCompleteEvent())
        events.push_back(copied(*event));
    return events;
}

std::vector<ServerSentEventDecoder::Event> ServerSentEventDecoder::finish()
{
    std::vector<Event> events = drainEvents();
    // What is left needs no blank line after it; a line end it stops at ends its last line.
    if (!m_unfinishedEvent.isEmpty() && readBlock(m_unfinishedEvent.view()))
        events.push_back(copied(*currentEvent()));
    m_unfinishedEvent.clear();
    m_isUnfinishedEventHandedOut = false;
    m_chunk = QByteArrayView();
    m_chunkPosition = 0;
    m_lineBreaks = LineBreakScanner();
    return events;
}

std::optional<ServerSentEventDecoder::Event> ServerSentEventDecoder::parseEvent(QByteArrayView block)
{
    // The block is in memory already: the limits guard a stream that is still arriving.
    ServerSentEventDecoder decoder(Limits{std::numeric_limits<qsizetype>::max(), std::numeric_limits<qint64>::max()});
    decoder.push(block);
    std::vector<Event> events = decoder.finish();
    if (events.empty())
        return std::nullopt;
    return std::move(events.back());
}

// The helpers below run for every event and are declared inline: the library
// is built position-independent, and GCC then inlines no other function of
// the class, since a call to it might be bound to another definition. They
// are also always inlined: Clang's own choice kept the search for the
// event's end, the reading of its lines and the appends to the unfinished
// event as calls of their own, which took a fifth longer than GCC's code.
[[gnu::always_inline]] inline std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::nextCompleteEvent()
{
    if (std::exchange(m_isUnfinishedEventHandedOut, false))
        m_unfinishedEvent.clear();
    while (const std::optional<Boundary> boundary = nextBoundary()) {
        const qsizetype start = m_chunkPosition;
        m_chunkPosition = boundary->end;
        QByteArrayView block;
        if (m_unfinishedEvent.isEmpty()) {
            block = m_chunk.sliced(start, boundary->end - boundary->length - start);
        } else {
            m_unfinishedEvent.append(m_chunk.data() + start, boundary->end - start);
            block = m_unfinishedEvent.view().chopped(boundary->length);
        }
        const bool hasData = readBlock(block);
        if (!m_unfinishedEvent.isEmpty()) {
            if (hasData) {
                m_isUnfinishedEventHandedOut = true;
                return currentEvent();
            }
            m_unfinishedEvent.clear();
        }
        if (hasData)
            return currentEvent();
    }
    // The chunk is read: what it holds of the unfinished event is copied before the caller's bytes go.
    m_unfinishedEvent.append(m_chunk.data() + m_chunkPosition, m_chunk.size() - m_chunkPosition);
    m_chunkPosition = m_chunk.size();
    return std::nullopt;
}

// An event ends at an LF after an LF, or after CR LF CR; both bytes before
// it belong to the event, which may have started in an earlier chunk. The
// other line breaks on the way are noted for reading the event's lines.
[[gnu::always_inline]] inline std::optional<ServerSentEventDecoder::Boundary> ServerSentEventDecoder::nextBoundary()
{
    const char* const begin = m_chunk.data();
    const char* const end = begin + m_chunk.size();
    while (true) {
        const char* lineBreak = m_lineBreaks.next();
        if (lineBreak == end)
            return std::nullopt;
        const qsizetype position = lineBreak - begin;
        if (*lineBreak == '\r') {
            m_isLineSearchNeeded = true;
            continue;
        }
        const char before = eventByteBefore(position, 1);
        if (before == '\n')
            return Boundary{position + 1, 2};
        if (before == '\r' && eventByteBefore(position, 2) == '\n' && eventByteBefore(position, 3) == '\r')
            return Boundary{position + 1, 4};
        noteLineBreak(position);
    }
}

[[gnu::always_inline]] inline void ServerSentEventDecoder::noteLineBreak(qsizetype position)
{
    if (m_notedLineEndsUsed == notedLineEndCount) {
        m_isLineSearchNeeded = true;
        return;
    }
    m_notedLineEnds[size_t(m_notedLineEndsUsed++)] = m_unfinishedEvent.size() + position - m_chunkPosition;
}

[[gnu::always_inline]] inline char ServerSentEventDecoder::eventByteBefore(qsizetype position, qsizetype distance) const
{
    const qsizetype place = position - distance;
    if (place >= m_chunkPosition)
        return m_chunk[place];
    // Before the chunk: only an event that started in an earlier one has bytes there.
    const qsizetype keptPlace = m_unfinishedEvent.size() + place;
    return m_chunkPosition == 0 && keptPlace >= 0 ? m_unfinishedEvent.view()[keptPlace] : '\0';
}

[[gnu::always_inline]] inline bool ServerSentEventDecoder::readBlock(QByteArrayView block)
{
    startNextEvent();
    const bool hasData = std::exchange(m_isLineSearchNeeded, false) ? readLinesFoundAgain(block) : readLinesAtNotedEnds(block);
    m_notedLineEndsUsed = 0;
    return hasData;
}

// For an event with a CR, or with more lines than were noted.
inline bool ServerSentEventDecoder::readLinesFoundAgain(QByteArrayView block)
{
    const char* const end = block.data() + block.size();
    LineBreakScanner lineBreaks(block.data(), end);
    const char* lineStart = block.data();
    while (true) {
        const char* lineEnd = lineBreaks.next();
        addField(QByteArrayView(lineStart, lineEnd - lineStart));
        if (lineEnd == end)
            return m_hasData;
        lineStart = lineEnd + 1;
        // The LF of a CR LF ends no second line.
        if (*lineEnd == '\r' && lineStart < end && *lineStart == '\n') {
            ++lineStart;
            lineBreaks.next();
        }
    }
}

[[gnu::always_inline]] inline bool ServerSentEventDecoder::readLinesAtNotedEnds(QByteArrayView block)
{
    qsizetype lineStart = 0;
    for (int place = 0; place < m_notedLineEndsUsed && m_notedLineEnds[size_t(place)] < block.size(); ++place) {
        const qsizetype lineEnd = m_notedLineEnds[size_t(place)];
        addField(block.sliced(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
    }
    addField(block.sliced(lineStart));
    return m_hasData;
}

[[gnu::always_inline]] inline void ServerSentEventDecoder::addField(QByteArrayView line)
{
    static constexpr QByteArrayView eventField("event:");
    static constexpr QByteArrayView dataField("data:");
    if (startsWithField(line, dataField))
        addData(fieldValue(line, dataField.size()));
    else if (startsWithField(line, eventField))
        m_name = fieldValue(line, eventField.size());
    // Comments (":"), "id:" and "retry:" lines, bare field names and blank lines say nothing here.
}

[[gnu::always_inline]] inline void ServerSentEventDecoder::addData(QByteArrayView value)
{
    if (!m_hasData) {
        m_hasData = true;
        m_data = value;
        return;
    }
    joinData(value);
}

// An event of several data lines, seldom sent.
void ServerSentEventDecoder::joinData(QByteArrayView value)
{
    if (!m_isDataJoined) {
        m_joinedData.assign(m_data.data(), size_t(m_data.size()));
        m_isDataJoined = true;
    }
    m_joinedData.push_back('\n');
    m_joinedData.append(value.data(), size_t(value.size()));
    m_data = viewOf(m_joinedData);
}

[[gnu::always_inline]] inline void ServerSentEventDecoder::startNextEvent()
{
    m_hasData = false;
    m_data = QByteArrayView();
    m_isDataJoined = false;
    m_name.reset();
}

[[gnu::always_inline]] inline std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::currentEvent() const
{
    std::optional<EventView> event(std::in_place);
    event->name = m_name;
    event->data = m_data;
    return event;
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
