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
// arrives whole. Every byte is searched for a boundary a bounded number of times, and
// both an unfinished event and the whole body are capped: a stream that never
// ends an event, or never ends, fails instead of filling memory.
class ServerSentEventDecoder {
public:
    struct Event {
        // The value of the event's last "event:" line.
        std::optional<QByteArray> name;
        // The values of its "data:" lines, joined with a line feed.
        QByteArray data;

        bool operator==(const Event&) const = default;
    };

    // An event as views of the decoder's own bytes, valid until the decoder
    // is next called: the frequent events need no copy of their own.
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
    // take events until there are none. push throws past the body limit,
    // nextEvent past the event limit once no complete event is left.
    void push(QByteArrayView chunk);
    std::optional<EventView> nextEvent();

    // Cuts every complete event off the front of the buffer.
    std::vector<Event> drainEvents();

    // Called once when the body has ended: the rest of the buffer is the
    // last event, which needs no blank line after it.
    std::vector<Event> finish();

    // The bytes of one event block to its event; none without a data line.
    static std::optional<Event> parseEvent(QByteArrayView block);
    // The same as views of the block; data of several lines is joined in joinedData.
    static std::optional<EventView> parseEventView(QByteArrayView block, QByteArray& joinedData);

    // For a body whose content type does not say whether it is a stream.
    static BodyKind looksLikeEventStream(QByteArrayView bodyStart);

private:
    struct Boundary {
        qsizetype start;
        qsizetype length;
    };

    std::optional<Boundary> nextBoundary();
    // The next event whose boundary has arrived, without the event limit's check.
    std::optional<EventView> nextCompleteEvent();
    void discardConsumedBytes();
    static Event copied(const EventView& view);

    Limits m_limits;
    // A standard string: appending the many small chunks of a stream costs less than with QByteArray.
    std::string m_buffer;
    // The unfinished tail starts here; earlier bytes were cut off already.
    qsizetype m_eventStart = 0;
    // Bytes before this offset hold no boundary start.
    qsizetype m_searchFrom = 0;
    qint64 m_bodyBytes = 0;
    // The data of the last event handed out whose data took several lines.
    QByteArray m_joinedData;
};

} // namespace duzudevi
