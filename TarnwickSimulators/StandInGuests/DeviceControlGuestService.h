#pragma once

#include "StandInGuests/GuestDisplayState.h"
#include "StandInGuests/GuestJournal.h"
#include "StandInGuests/ReplyScript.h"

#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace standinguests {

// One device-control service of a stand-in device: a listening socket named
// in the device's bootstrap folder, a thread per peer, every message noted
// in the journal. It answers the motion-capability query with the device's
// capabilities and refuses other actions with a provider error, unless a
// test scripted the next reply.
class DeviceControlGuestService {
public:
    // Who else hears the service's messages, on the peers' threads: each
    // message after the journal, and each peer's end.
    struct Listener {
        std::function<void(const riduzudidoduravavi::XPCObject&)> message;
        std::function<void()> peerEnded;
    };

    // display: the device's display for the display services, null when it reports none.
    DeviceControlGuestService(QString name, QString socketPath, GuestJournal& journal, riduzudidoduravavi::XPCObject motionCapabilities,
                              std::shared_ptr<GuestDisplayState> display = nullptr, Listener listener = {});
    ~DeviceControlGuestService();

    DeviceControlGuestService(const DeviceControlGuestService&) = delete;
    DeviceControlGuestService& operator=(const DeviceControlGuestService&) = delete;

    bool isListening() const { return m_listener >= 0; }
    void queueScript(ReplyScript script);
    // Ends every peer's connection; the name stays, so peers may come back.
    void interruptPeers();
    // Ends every peer's connection and takes the name away.
    void removeName();

private:
    struct Peer;

    void acceptLoop();
    void serve(std::shared_ptr<Peer> peer);
    void receiveFrom(const std::shared_ptr<Peer>& peer);
    void respond(const std::shared_ptr<Peer>& peer, const riduzudidoduravavi::XPCWireFrame& request);
    riduzudidoduravavi::XPCObject ownAnswer(const riduzudidoduravavi::XPCObject& request) const;
    // Pushes the display's reports on the side channel the request names; the request stays unanswered.
    bool startDisplayPushes(const std::shared_ptr<Peer>& peer, const riduzudidoduravavi::XPCObject& request);
    bool sendFrame(const std::shared_ptr<Peer>& peer, const riduzudidoduravavi::XPCWireFrame& frame);
    void sendReply(const std::shared_ptr<Peer>& peer, quint64 inReplyTo, const riduzudidoduravavi::XPCObject& body);
    void sendLater(std::shared_ptr<Peer> peer, quint64 inReplyTo, riduzudidoduravavi::XPCObject body, int milliseconds);
    void journalRefusal(const QString& reason);

    const QString m_name;
    const QString m_socketPath;
    GuestJournal& m_journal;
    const riduzudidoduravavi::XPCObject m_motionCapabilities;
    const std::shared_ptr<GuestDisplayState> m_display;
    const Listener m_messageListener;
    int m_listener;
    int m_wake;
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::deque<ReplyScript> m_scripts;
    std::vector<std::shared_ptr<Peer>> m_peers;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

} // namespace standinguests
