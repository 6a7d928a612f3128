#pragma once

#include "StandInGuests/GuestJournal.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace standinguests {

// A port of a stand-in device that takes plain datagrams rather than XPC
// messages (the workspace port, the notification center, the accessibility
// bridge's serve socket): a listening socket named in the bootstrap folder,
// a thread per peer, every datagram noted in the journal as hexadecimal bytes.
class PortGuestService {
public:
    // Hears a datagram, on the peer's thread, and gives what goes back to that peer, if anything.
    using DatagramHandler = std::function<std::optional<QByteArray>(const QByteArray&)>;

    // datagramTaken: who else hears each datagram, after the journal.
    PortGuestService(QString name, QString socketPath, GuestJournal& journal, DatagramHandler datagramTaken = nullptr);
    ~PortGuestService();

    PortGuestService(const PortGuestService&) = delete;
    PortGuestService& operator=(const PortGuestService&) = delete;

    bool isListening() const { return m_listener >= 0; }

private:
    void acceptLoop();
    void serve(int peer);

    const QString m_name;
    const QString m_socketPath;
    GuestJournal& m_journal;
    const DatagramHandler m_datagramTaken;
    int m_listener;
    int m_wake;
    std::mutex m_mutex;
    std::vector<int> m_peers;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

} // namespace standinguests
