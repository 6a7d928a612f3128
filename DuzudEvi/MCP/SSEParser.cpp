/*
 * Turns raw chunks into events in two stages: feed cuts m_pending into lines, and processLine
 * collects their fields until an empty line, or finish, makes dispatch emit an event. Offsets and
 * half-collected fields survive between calls, so chunks must be fed in order, with finish last.
 */
#include "MCP/SSEParser.h"

#include "MCP/MCPError.h"

namespace duzudevi {

namespace {

constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';

QString decoded(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace

SSEParser::SSEParser(qsizetype maximumBytes)
    : m_maximumBytes(maximumBytes)
{
}

std::vector<SSEParser::Event> SSEParser::feed(const QByteArray& bytes)
{
    std::vector<Event> events;
    m_pending.append(bytes);
    // Only the new bytes are searched: a long line fed in many chunks is
    // scanned once.
    qsizetype end = m_pending.indexOf(lineFeed, m_scanned);
    while (end >= 0) {
        QByteArrayView line(m_pending.constData() + m_lineStart, end - m_lineStart);
        if (line.endsWith(carriageReturn))
            line.chop(1);
        checkSize(line.size());
        processLine(line, events);
        m_lineStart = end + 1;
        end = m_pending.indexOf(lineFeed, m_lineStart);
    }
    // Everything pending has been searched, so the next feed starts at its first new byte. Set
    // before dropProcessedBytes, which shifts this offset.
    m_scanned = m_pending.size();
    checkSize(m_pending.size() - m_lineStart);
    dropProcessedBytes();
    return events;
}

std::vector<SSEParser::Event> SSEParser::finish()
{
    std::vector<Event> events;
    // feed has already held this tail to the cap.
    if (m_lineStart < m_pending.size())
        processLine(QByteArrayView(m_pending).sliced(m_lineStart), events);
    m_pending.clear();
    m_lineStart = 0;
    m_scanned = 0;
    dispatch(events);
    return events;
}

void SSEParser::processLine(QByteArrayView line, std::vector<Event>& events)
{
    if (line.isEmpty()) {
        dispatch(events);
        return;
    }
    if (line.startsWith(':'))
        return;
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView field = colon < 0 ? line : line.first(colon);
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    if (field == "data") {
        // The line feeds that will join the lines count too.
        m_dataBytes += value.size() + (m_dataLines.isEmpty() ? 0 : 1);
        // Lines "ab" and "c" count 2 + 1 + 1 = 4, the size of the joined data.
        checkSize(m_dataBytes);
        m_dataLines.append(decoded(value));
    } else if (field == "event") {
        m_eventName = decoded(value);
    } else if (field == "id") {
        m_eventID = decoded(value);
    }
}

void SSEParser::dispatch(std::vector<Event>& events)
{
    // Without data lines nothing is emitted, but the event name is still forgotten. m_eventID
    // stays, so later events carry the last id until another replaces it.
    if (!m_dataLines.isEmpty())
        events.push_back(Event{m_eventName, m_dataLines.join(QLatin1Char('\n')), m_eventID});
    m_dataLines.clear();
    m_dataBytes = 0;
    m_eventName.reset();
}

void SSEParser::checkSize(qsizetype bytes) const
{
    if (bytes > m_maximumBytes)
        throw MCPError::invalidResponse(QStringLiteral("The answer was too large."));
}

void SSEParser::dropProcessedBytes()
{
    if (m_lineStart == m_pending.size()) {
        m_pending.clear();
    } else if (m_lineStart > m_pending.size() / 2) {
        // Moving the unfinished line forward only once it is the smaller
        // part keeps the copying linear in the bytes fed.
        m_pending.remove(0, m_lineStart);
    } else {
        return;
    }
    // With 100 bytes pending and the line starting at 60, 40 remain and m_scanned drops from 100
    // to 40. m_lineStart is needed here, so it is zeroed last.
    m_scanned -= m_lineStart;
    m_lineStart = 0;
}

} // namespace duzudevi
