/*
 * Cuts an incoming byte stream into lines and turns its fields into events. Chunks may break
 * anywhere, so append() keeps an unfinished line until the rest arrives, and readLine() remembers
 * the id and the kind until a data line completes the event in readData(). startConnection() must
 * run before each connection's first chunk, so that half a line or a stray id from the last one is
 * not mixed in.
 */
#include "Core/BuildMachines/BuildEventLines.h"

namespace vosk {

namespace {

std::optional<qint64> decimal(QByteArrayView text)
{
    bool ok = false;
    const qint64 value = QByteArray(text.trimmed().toByteArray()).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QByteArrayView withoutLeadingSpaces(QByteArrayView value)
{
    qsizetype start = 0;
    while (start < value.size() && value[start] == ' ')
        ++start;
    return value.sliced(start);
}

} // namespace

void BuildEventLines::startConnection()
{
    m_partialLine.clear();
    m_eventName.clear();
    m_pendingID.reset();
    m_lastSeenID = m_lastEventID;
    m_received = false;
}

bool BuildEventLines::append(QByteArrayView chunk)
{
    qsizetype start = 0;
    while (!m_exitCode) {
        // With "data: he" and then "llo\n" the first chunk is only stored and the second completes
        // the line.
        const qsizetype end = chunk.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArrayView line = chunk.sliced(start, end - start);
        start = end + 1;
        if (!m_partialLine.isEmpty()) {
            m_partialLine.append(line);
            line = m_partialLine;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        readLine(line);
        // Cleared only after the read, since the line may be a view into this buffer.
        m_partialLine.clear();
    }
    if (!m_exitCode)
        m_partialLine.append(chunk.sliced(start));
    return m_exitCode.has_value();
}

void BuildEventLines::readLine(QByteArrayView line)
{
    if (line.startsWith("id:")) {
        m_pendingID = decimal(line.sliced(3));
        return;
    }
    if (line.startsWith("event:")) {
        m_eventName = QString::fromUtf8(line.sliced(6).trimmed());
        return;
    }
    if (line.startsWith("data:"))
        readData(withoutLeadingSpaces(line.sliced(5)));
}

void BuildEventLines::readData(QByteArrayView value)
{
    // With 7 as the last id, 7 is dropped and 8 is taken; an event without an id is never a
    // repeat.
    const bool repeat = m_pendingID && *m_pendingID <= m_lastSeenID;
    if (!repeat) {
        if (m_pendingID)
            m_lastSeenID = *m_pendingID;
        // Other kinds add no line but still count as events. An exit code that does not parse
        // becomes -1 and still ends the reading.
        if (m_eventName == u"stdout" || m_eventName == u"stderr")
            m_lines.append(QString::fromUtf8(value));
        else if (m_eventName == u"exitCode")
            m_exitCode = int(decimal(value).value_or(-1));
        m_lastEventID = m_lastSeenID;
        m_received = true;
        ++m_eventCount;
    }
    m_eventName.clear();
    m_pendingID.reset();
}

} // namespace vosk
