#pragma once

#include "TemporaryFolder.h"

#include <QJsonArray>
#include <QProcess>
#include <QString>

namespace vosk::testing {

// A TURN relay on loopback for the stream tests (coturn's turnserver, a
// program of its own): the engine sends WebRTC only over TCP through the
// app's proxy, so a stream's two ends meet at the relay's addresses, as a
// remote instance's stream would through the relays it names. GUI thread.
class StreamTurnRelay {
public:
    StreamTurnRelay();
    ~StreamTurnRelay();

    StreamTurnRelay(const StreamTurnRelay&) = delete;
    StreamTurnRelay& operator=(const StreamTurnRelay&) = delete;

    // Why it does not run; empty once it listens.
    const QString& unavailableReason() const { return m_unavailableReason; }
    // As a page's RTCPeerConnection takes them: the relay over TCP, with its account.
    QJsonArray iceServers() const;

private:
    testsupport::TemporaryFolder m_folder;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_unavailableReason;
};

} // namespace vosk::testing
