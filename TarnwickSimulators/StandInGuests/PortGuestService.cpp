/*
 * Runs one listening socket with a thread for each peer. The constructor opens the socket and
 * starts the accept thread, which starts a serving thread for each peer; that thread journals a
 * datagram, passes it to the handler and sends back what the handler gives. The accept thread
 * fills the peer and thread lists under the mutex. Teardown depends on its order: wake and join
 * the accept thread, shut the peers down, then join their threads.
 */
#include "StandInGuests/PortGuestService.h"

#include "StandInGuests/NextPeer.h"

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SeqPacketSocket = riduzudidoduravavi::SeqPacketSocket;

namespace standinguests {

namespace {

constexpr qsizetype largestPortDatagram = 64 * 1024;

} // namespace

// The listener is opened from m_socketPath, not from the parameter, which has been moved from by
// then; this relies on m_socketPath being declared before m_listener.
PortGuestService::PortGuestService(QString name, QString socketPath, GuestJournal& journal, DatagramHandler datagramTaken)
    : m_name(std::move(name))
    , m_socketPath(std::move(socketPath))
    , m_journal(journal)
    , m_datagramTaken(std::move(datagramTaken))
    , m_listener(SeqPacketSocket::listenAt(m_socketPath))
    , m_wake(::eventfd(0, EFD_CLOEXEC))
{
    if (m_listener >= 0)
        m_acceptThread = std::thread([this] { acceptLoop(); });
}

PortGuestService::~PortGuestService()
{
    // The eventfd stays readable once written, since the accept loop only polls it, so a wake
    // written before the loop reaches its poll is not lost.
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        std::scoped_lock lock(m_mutex);
        for (int peer : m_peers)
            ::shutdown(peer, SHUT_RDWR);
    }
    // The accept thread has ended, so the list no longer grows and needs no lock here; the
    // shutdowns above end the receive a serving thread may be waiting in.
    for (std::thread& thread : m_threads)
        thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    ::close(m_wake);
}

void PortGuestService::acceptLoop()
{
    while (const std::optional<int> accepted = nextPeerUnlessWoken(m_listener, m_wake)) {
        const int peer = *accepted;
        // Room for an answer as large as the host's bound, and beyond it.
        SeqPacketSocket::enlargeBuffers(peer);
        std::scoped_lock lock(m_mutex);
        m_peers.push_back(peer);
        m_threads.emplace_back([this, peer] { serve(peer); });
    }
}

void PortGuestService::serve(int peer)
{
    while (true) {
        const SeqPacketSocket::Received received = SeqPacketSocket::receive(peer, largestPortDatagram, 0);
        if (received.outcome != SeqPacketSocket::Received::Outcome::datagram)
            break;
        // Journalled before the handler runs, so the append call has returned before the peer can
        // get its answer.
        m_journal.append({{"port", m_name.toStdString()}, {"bytes", received.bytes.toHex().toStdString()}});
        if (!m_datagramTaken)
            continue;
        if (const std::optional<QByteArray> answer = m_datagramTaken(received.bytes))
            SeqPacketSocket::send(peer, *answer, {});
    }
}

} // namespace standinguests
