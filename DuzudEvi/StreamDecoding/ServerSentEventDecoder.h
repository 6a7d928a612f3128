#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>
#include <vector>

namespace duzudevi {

// Cuts a server-sent event body, arriving in chunks of any size, into events
// of a name and a data text. It knows nothing of what the data means.
//
// Events hand out the bytes as they came (UTF-8), for the JSON parser to read
// without a round trip through UTF-16; a character split between chunks
// arrives whole. Each chunk is read once, line by line, where the caller holds
// it: only the unfinished line and the unfinished event's values are kept
// across chunks. Both an unfinished event and the whole body are capped: a
// stream that never ends an event, or never ends, fails instead of filling
// memory.
//
// An event ends at the first LF LF or CR LF CR LF; inside it, a line ends at
// CR, LF or CR LF, and blank lines say nothing.
class ServerSentEventDecoder {
public:
    struct Event {
        // The value of the event's last "event:" line.
        std::optional<QByteArray> name;
        // The values of its "data:" lines, joined with a line feed.
        QByteArray data;

        bool operator==(const Event&) const = default;
    };

    // An event as views of the chunk being read or of the decoder's own
    // bytes, valid until the decoder is next called: the frequent events need
    // no copy of their own.
    struct EventView {
        std::optional<QByteArrayView> name;
        QByteArrayView data;
    };

    struct Limits {
        qsizetype maximumEventBytes = 16 * 1024 * 1024;
        qint64 maximumBodyBytes = 64 * 1024 * 1024;
    };

    // What the start of a body says about its kind.
    enum class BodyKind { eventStream, otherBody, undecided };

    ServerSentEventDecoder();
    explicit ServerSentEventDecoder(Limits limits);

    // Adds a chunk and returns the events it completed, in order. Throws
    // ProviderStreamError::tooLarge past either limit.
    std::vector<Event> append(QByteArrayView chunk);

    // The same in two steps, without copying events: push a chunk, then
    // take events until there are none. The chunk is read where it lies, so
    // its bytes must stay as they are until nextEvent has returned none.
    // push throws past the body limit, nextEvent past the event limit once
    // no complete event is left.
    void push(QByteArrayView chunk);
    std::optional<EventView> nextEvent();

    // Takes every complete event of the chunk pushed last.
    std::vector<Event> drainEvents();

    // Called once when the body has ended: what is left is the last event,
    // which needs no blank line after it.
    std::vector<Event> finish();

    // The event of one block of lines, as a body that ends with it makes it;
    // none without a data line.
    static std::optional<Event> parseEvent(QByteArrayView block);

    // For a body whose content type does not say whether it is a stream.
    static BodyKind looksLikeEventStream(QByteArrayView bodyStart);

private:
    // How a line ended; none for the first line of an event, which has no line before it.
    enum class LineEnd { none, lineFeed, carriageReturnLineFeed, carriageReturn };

    struct Line {
        QByteArrayView text;
        LineEnd end = LineEnd::none;
        // Whether the text lies in m_unfinishedLine rather than in the chunk.
        bool isKept = false;
    };

    std::optional<EventView> nextCompleteEvent();
    std::optional<Line> nextLine();
    bool endsEvent(const Line& line) const;
    void addLine(const Line& line);
    void addData(QByteArrayView value, bool isKept);
    void setName(QByteArrayView value, bool isKept);
    void keepUnfinishedEvent();
    void startNextEvent();
    EventView currentEvent() const;
    static Event copied(const EventView& view);

    Limits m_limits;
    qint64 m_bodyBytes = 0;

    // The chunk pushed last, read up to m_chunkPosition.
    QByteArrayView m_chunk;
    qsizetype m_chunkPosition = 0;
    bool m_chunkHasCarriageReturn = false;
    // A line that a chunk ended before its end, with a CR that ended it when
    // the chunk ended before the byte that tells whether an LF follows.
    std::string m_unfinishedLine;

    // The event being read: where it started in the chunk (0 when it started
    // in an earlier one), and its bytes in earlier chunks.
    qsizetype m_eventStartInChunk = 0;
    qsizetype m_eventBytesBeforeChunk = 0;
    LineEnd m_previousLineEnd = LineEnd::none;
    bool m_hasData = false;
    bool m_isEventHandedOut = false;
    // Views of the chunk while the event lies in it, else of the buffers below.
    QByteArrayView m_data;
    std::optional<QByteArrayView> m_name;
    bool m_isDataInChunk = false;
    bool m_isNameInChunk = false;
    std::string m_dataBuffer;
    std::string m_joinedData;
    bool m_isDataJoined = false;
    std::string m_nameBuffer;
};

} // namespace duzudevi
