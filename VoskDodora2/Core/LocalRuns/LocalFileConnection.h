#pragma once

#include "Core/LocalRuns/LocalFileAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QSocketNotifier;

namespace vosk {

// One connection to the app's own web server: reads one request head,
// sends its answer, and closes. Non-blocking on the server's thread, so a
// client that stalls holds up nobody else. Deletes itself when done.
class LocalFileConnection : public QObject {
    Q_OBJECT

public:
    LocalFileConnection(int descriptor, QString root, quint16 port, QObject* parent);
    ~LocalFileConnection() override;

private:
    void readHead();
    void answer(qsizetype headLength);
    void writeAnswer();
    bool sendHead();
    bool sendFileChunk();
    void finishSending();
    void drainAfterAnswer();
    void close();

    int m_descriptor;
    QString m_root;
    quint16 m_port;
    QByteArray m_received;
    std::optional<LocalFileAnswer> m_answer;
    qsizetype m_headSent = 0;
    QSocketNotifier* m_readable;
    QSocketNotifier* m_writable;
    // Bounds the wait for a client that keeps sending after its answer.
    QTimer m_lingering;
};

} // namespace vosk
