#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace duzudevi {

// Reads a body of server-sent events as it arrives, chunk by chunk. A line
// ends at a line feed (a carriage return just before it is dropped; one
// alone ends nothing) and is read as UTF-8 with invalid bytes replaced, so
// lines and characters split across chunks are rebuilt. One consumer owns
// a parser for the length of one body.
//
// One line, or one event's data, past the cap fails with MCPError
// invalidResponse "The answer was too large.": a server never fills memory.
// Time is linear in the bytes fed, however they are cut.
class SSEParser {
public:
    struct Event {
        std::optional<QString> event;
        QString data;
        std::optional<QString> id;

        bool operator==(const Event&) const = default;
    };

    static constexpr qsizetype defaultMaximumBytes = 8 * 1024 * 1024;

    // The cap on one line and on one event's data.
    explicit SSEParser(qsizetype maximumBytes = defaultMaximumBytes);

    // The events these bytes complete, in order (possibly none).
    std::vector<Event> feed(const QByteArray& bytes);
    // Ends the body: the bytes still pending form a last line, and an event
    // whose data lines had no empty line after them is still delivered.
    std::vector<Event> finish();

private:
    void processLine(QByteArrayView line, std::vector<Event>& events);
    void dispatch(std::vector<Event>& events);
    void checkSize(qsizetype bytes) const;
    void dropProcessedBytes();

    // Bytes not yet ended by a line feed, from m_lineStart on; the bytes
    // before m_scanned hold no line feed.
    qsizetype m_maximumBytes;
    QByteArray m_pending;
    qsizetype m_lineStart = 0;
    qsizetype m_scanned = 0;
    QStringList m_dataLines;
    qsizetype m_dataBytes = 0;
    std::optional<QString> m_eventName;
    std::optional<QString> m_eventID;
};

} // namespace duzudevi
