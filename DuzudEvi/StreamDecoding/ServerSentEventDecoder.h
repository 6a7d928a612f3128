#pragma once

#include "StreamDecoding/LineBreakScanner.h"
#include "Json/TextBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace duzudevi {

// Cuts a server-sent event body, arriving in chunks of any size, into events
// of a name and a data text. It knows nothing of what the data means.
//
// Events hand out the bytes as they came (UTF-8), for the JSON parser to read
// without a round trip through UTF-16; a character split between chunks
// arrives whole. Each chunk is read where the caller holds it, in one search
// for the blank lines that end events: an event that lies in the chunk is
// handed out as views of it, and only the bytes of the event that the chunk
// leaves unfinished are kept for the next. Both an unfinished event and the
// whole body are capped: a stream that never ends an event, or never ends,
// fails instead of filling memory.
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
    void push(QByteArrayView chunk)
    {
        // Here, where the caller can inline it: it runs for every chunk.
        Q_ASSERT(m_chunkPosition == m_chunk.size());
        m_bodyBytes += chunk.size();
        if (m_bodyBytes > m_limits.maximumBodyBytes)
            throwTooLarge();
        m_chunk = chunk;
        m_chunkPosition = 0;
        m_lineBreaks = LineBreakScanner(chunk.data(), chunk.data() + chunk.size());
    }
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
    // Where the blank line that ends the event being read ends in the chunk,
    // and how many bytes the ending takes; none when the chunk holds no end.
    struct Boundary {
        qsizetype end = 0;
        qsizetype length = 0;
    };

    [[noreturn]] static void throwTooLarge();
    std::optional<EventView> nextCompleteEvent();
    std::optional<Boundary> nextBoundary();
    void noteLineBreak(qsizetype position);
    // The byte `distance` places before the one at `position` in the chunk,
    // in the event being read (its earlier bytes kept from earlier chunks);
    // 0 before the event's start.
    char eventByteBefore(qsizetype position, qsizetype distance) const;
    // Reads the fields of one event's lines; whether it has data.
    bool readBlock(QByteArrayView block);
    bool readLinesAtNotedEnds(QByteArrayView block);
    bool readLinesFoundAgain(QByteArrayView block);
    void addField(QByteArrayView line);
    void addData(QByteArrayView value);
    void joinData(QByteArrayView value);
    void startNextEvent();
    std::optional<EventView> currentEvent() const;
    static Event copied(const EventView& view);

    Limits m_limits;
    qint64 m_bodyBytes = 0;

    // The chunk pushed last; the event being read starts at m_chunkPosition,
    // or in an earlier chunk when m_unfinishedEvent holds its first bytes.
    QByteArrayView m_chunk;
    qsizetype m_chunkPosition = 0;
    // Appended to for most events when chunks are small: a string's append
    // cost more than the copy.
    TextBuffer m_unfinishedEvent;
    // The line breaks of the chunk not yet passed.
    LineBreakScanner m_lineBreaks;
    // The event handed out last lies in m_unfinishedEvent, dropped on the next call.
    bool m_isUnfinishedEventHandedOut = false;

    // The line feeds the search for the event's end passed, as places in
    // the event: when the event has no CR they are its line ends, and its
    // lines need no second search.
    static constexpr int notedLineEndCount = 8;
    std::array<qsizetype, notedLineEndCount> m_notedLineEnds{};
    int m_notedLineEndsUsed = 0;
    bool m_isLineSearchNeeded = false;

    // The fields of the event handed out: views of its block, or of
    // m_joinedData for the data of several lines.
    bool m_hasData = false;
    QByteArrayView m_data;
    std::optional<QByteArrayView> m_name;
    std::string m_joinedData;
    bool m_isDataJoined = false;
};

} // namespace duzudevi
