#include "StreamDecoding/ServerSentEventDecoder.h"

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

void ServerSentEventDecoder::push(QByteArrayView chunk)
{
    Q_ASSERT(m_chunkPosition == m_chunk.size());
    m_bodyBytes += chunk.size();
    if (m_bodyBytes > m_limits.maximumBodyBytes)
        throw ProviderStreamError::tooLarge();
    m_chunk = chunk;
    m_chunkPosition = 0;
    m_eventStartInChunk = 0;
    // Most streams end their lines with LF alone; their lines are then found by one search each.
    m_chunkHasCarriageReturn = std::memchr(chunk.data(), '\r', size_t(chunk.size())) != nullptr;
}

std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::nextEvent()
{
    if (std::optional<EventView> event = nextCompleteEvent())
        return event;
    if (m_eventBytesBeforeChunk > m_limits.maximumEventBytes)
        throw ProviderStreamError::tooLarge();
    return std::nullopt;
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
    if (!m_unfinishedLine.empty()) {
        // A CR kept for the byte after it ends the last line all the same.
        if (m_unfinishedLine.back() == '\r')
            m_unfinishedLine.pop_back();
        addLine(Line{viewOf(m_unfinishedLine), LineEnd::none, true});
        m_unfinishedLine.clear();
    }
    if (m_hasData)
        events.push_back(copied(currentEvent()));
    m_chunk = QByteArrayView();
    m_chunkPosition = 0;
    startNextEvent();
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

// The helpers below run for every line and are declared inline: the library
// is built position-independent, and GCC then inlines no other function of
// the class, since a call to it might be bound to another definition.
inline std::optional<ServerSentEventDecoder::EventView> ServerSentEventDecoder::nextCompleteEvent()
{
    if (m_isEventHandedOut)
        startNextEvent();
    while (const std::optional<Line> line = nextLine()) {
        const bool isEnd = endsEvent(*line);
        if (!isEnd) {
            addLine(*line);
            m_previousLineEnd = line->end;
        }
        if (line->isKept)
            m_unfinishedLine.clear();
        if (!isEnd)
            continue;
        if (m_hasData) {
            m_isEventHandedOut = true;
            return currentEvent();
        }
        startNextEvent();
    }
    keepUnfinishedEvent();
    return std::nullopt;
}

// The next whole line of the chunk, joined to the part an earlier chunk
// left; none once the chunk is read, its unfinished line kept.
inline std::optional<ServerSentEventDecoder::Line> ServerSentEventDecoder::nextLine()
{
    const qsizetype start = m_chunkPosition;
    const qsizetype size = m_chunk.size();
    if (start == size)
        return std::nullopt;
    const char* from = m_chunk.data() + start;
    if (!m_unfinishedLine.empty() && m_unfinishedLine.back() == '\r') {
        m_unfinishedLine.pop_back();
        const bool lineFeedFollows = *from == '\n';
        m_chunkPosition += lineFeedFollows ? 1 : 0;
        return Line{viewOf(m_unfinishedLine), lineFeedFollows ? LineEnd::carriageReturnLineFeed : LineEnd::carriageReturn,
                    true};
    }
    const size_t length = size_t(size - start);
    const void* lineFeed = std::memchr(from, '\n', length);
    const size_t beforeLineFeed = lineFeed ? size_t(static_cast<const char*>(lineFeed) - from) : length;
    const void* carriageReturn = m_chunkHasCarriageReturn ? std::memchr(from, '\r', beforeLineFeed) : nullptr;
    // Without a line end, or with a CR last, whose LF may come next, the line goes on in the next chunk.
    const qsizetype end = start + qsizetype(carriageReturn ? static_cast<const char*>(carriageReturn) - from : beforeLineFeed);
    if (end == size || (carriageReturn && end + 1 == size)) {
        m_unfinishedLine.append(from, length);
        m_chunkPosition = size;
        return std::nullopt;
    }
    LineEnd lineEnd = LineEnd::lineFeed;
    if (carriageReturn)
        lineEnd = m_chunk[end + 1] == '\n' ? LineEnd::carriageReturnLineFeed : LineEnd::carriageReturn;
    m_chunkPosition = end + (lineEnd == LineEnd::carriageReturnLineFeed ? 2 : 1);
    const QByteArrayView text(from, end - start);
    if (m_unfinishedLine.empty())
        return Line{text, lineEnd, false};
    m_unfinishedLine.append(text.data(), size_t(text.size()));
    return Line{viewOf(m_unfinishedLine), lineEnd, true};
}

// A blank line ends the event when it makes an LF LF or a CR LF CR LF with
// the end of the line before it.
inline bool ServerSentEventDecoder::endsEvent(const Line& line) const
{
    if (!line.text.isEmpty())
        return false;
    if (line.end == LineEnd::lineFeed)
        return m_previousLineEnd == LineEnd::lineFeed || m_previousLineEnd == LineEnd::carriageReturnLineFeed;
    return line.end == LineEnd::carriageReturnLineFeed && m_previousLineEnd == LineEnd::carriageReturnLineFeed;
}

inline void ServerSentEventDecoder::addLine(const Line& line)
{
    static constexpr QByteArrayView eventField("event:");
    static constexpr QByteArrayView dataField("data:");
    if (startsWithField(line.text, dataField))
        addData(fieldValue(line.text, dataField.size()), line.isKept);
    else if (startsWithField(line.text, eventField))
        setName(fieldValue(line.text, eventField.size()), line.isKept);
    // Comments (":"), "id:" and "retry:" lines, bare field names and blank lines say nothing here.
}

inline void ServerSentEventDecoder::addData(QByteArrayView value, bool isKept)
{
    if (!m_hasData) {
        m_hasData = true;
        m_isDataInChunk = !isKept;
        if (!isKept) {
            m_data = value;
            return;
        }
        // The kept line becomes the data's buffer instead of being copied into it.
        const qsizetype offset = value.data() - m_unfinishedLine.data();
        std::swap(m_dataBuffer, m_unfinishedLine);
        m_data = QByteArrayView(m_dataBuffer.data() + offset, value.size());
        return;
    }
    if (!m_isDataJoined) {
        m_joinedData.assign(m_data.data(), size_t(m_data.size()));
        m_isDataJoined = true;
        m_isDataInChunk = false;
    }
    m_joinedData.push_back('\n');
    m_joinedData.append(value.data(), size_t(value.size()));
    m_data = viewOf(m_joinedData);
}

inline void ServerSentEventDecoder::setName(QByteArrayView value, bool isKept)
{
    m_isNameInChunk = !isKept;
    if (!isKept) {
        m_name = value;
        return;
    }
    m_nameBuffer.assign(value.data(), size_t(value.size()));
    m_name = viewOf(m_nameBuffer);
}

// The chunk is read: what the unfinished event holds of it is copied before
// the caller's bytes go.
inline void ServerSentEventDecoder::keepUnfinishedEvent()
{
    if (m_hasData && m_isDataInChunk) {
        m_dataBuffer.assign(m_data.data(), size_t(m_data.size()));
        m_data = viewOf(m_dataBuffer);
        m_isDataInChunk = false;
    }
    if (m_name && m_isNameInChunk) {
        m_nameBuffer.assign(m_name->data(), size_t(m_name->size()));
        m_name = viewOf(m_nameBuffer);
        m_isNameInChunk = false;
    }
    m_eventBytesBeforeChunk += m_chunk.size() - m_eventStartInChunk;
    m_eventStartInChunk = m_chunk.size();
}

inline void ServerSentEventDecoder::startNextEvent()
{
    m_isEventHandedOut = false;
    m_eventStartInChunk = m_chunkPosition;
    m_eventBytesBeforeChunk = 0;
    m_previousLineEnd = LineEnd::none;
    m_hasData = false;
    m_data = QByteArrayView();
    m_isDataInChunk = false;
    m_isDataJoined = false;
    m_name.reset();
    m_isNameInChunk = false;
}

inline ServerSentEventDecoder::EventView ServerSentEventDecoder::currentEvent() const
{
    return EventView{m_name, m_data};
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
