#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// Reads a build machine's event stream line by line: "id:" names the next
// data line's id, "event:" its kind ("stdout", "stderr", "exitCode"), and
// each "data:" line is one event. Events whose id is not above the last one
// seen are repeats after a reconnect and are dropped. The output lines and
// the last id outlive a connection; the rest starts afresh with each.
class BuildEventLines {
public:
    void startConnection();
    // Reads the chunk's complete lines; true once the exit code came.
    bool append(QByteArrayView chunk);

    const QStringList& lines() const { return m_lines; }
    QStringList takeLines() { return std::move(m_lines); }
    // -1 before any event carried an id.
    qint64 lastEventID() const { return m_lastEventID; }
    // Whether this connection delivered an event.
    bool receivedAny() const { return m_received; }
    // Events taken over every connection, repeats left out.
    qint64 eventCount() const { return m_eventCount; }
    std::optional<int> exitCode() const { return m_exitCode; }

private:
    void readLine(QByteArrayView line);
    void readData(QByteArrayView value);

    QStringList m_lines;
    qint64 m_lastEventID = -1;
    QByteArray m_partialLine;
    QString m_eventName;
    std::optional<qint64> m_pendingID;
    qint64 m_lastSeenID = -1;
    bool m_received = false;
    qint64 m_eventCount = 0;
    std::optional<int> m_exitCode;
};

} // namespace vosk
