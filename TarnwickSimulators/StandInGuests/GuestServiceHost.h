#pragma once

#include "StandInGuests/AccessibilityBridgeGuest.h"
#include "StandInGuests/DeviceControlGuestService.h"
#include "StandInGuests/GuestDisplayResizer.h"
#include "StandInGuests/GuestHIDInput.h"
#include "StandInGuests/GuestJournal.h"
#include "StandInGuests/GuestServicePaths.h"
#include "StandInGuests/PortGuestService.h"

#include <QStringList>

#include <map>
#include <memory>

namespace standinguests {

// The guest services of one stand-in device and their control socket. A
// test sends one JSON command a datagram and reads one JSON answer
// ({"ok": true} or {"ok": false, "error": text}):
//   {"command": "ping"}
//   {"command": "script", "service": name, "reply": ..., ...}   (see ReplyScript)
//   {"command": "interrupt", "service": name}   peers end, the name stays
//   {"command": "remove", "service": name}      peers end, the name goes
//   {"command": "accessibility", "reply": ...}  the accessibility bridge's next
//                                                answer (see ReplyScript; frames only)
//   {"command": "add", "service": name}         the service (back) in the folder
//   {"command": "rotate", "rotation": "rot90"}   the display turns, pushes follow
//   {"command": "resize", "width": 150, "height": 300}   the display takes the
//                                                size in pixels, pushes follow
//   {"command": "quit"}
class GuestServiceHost {
public:
    // The motion capabilities are the XPC form of the dictionary the device reports.
    // Ports take plain datagrams (see PortGuestService); the port named
    // standin::accessibilityServeSocket is the accessibility bridge. display: what the display
    // services report, none when the device has none. input: where the HID
    // daemon's digitizer and SimulatorKit's Indigo port hand touches and keys,
    // none when the device shows on no display. resizer: changes that display's
    // size, none when there is none.
    GuestServiceHost(GuestServicePaths paths, const QStringList& services, const QStringList& ports,
                     riduzudidoduravavi::XPCObject motionCapabilities, std::shared_ptr<GuestDisplayState> display = nullptr,
                     std::shared_ptr<GuestHIDInput> input = nullptr, std::shared_ptr<GuestDisplayResizer> resizer = nullptr);

    // Serves the control socket until "quit"; false when it cannot listen.
    bool runControlLoop();

private:
    nlohmann::ordered_json handle(const nlohmann::ordered_json& command);
    nlohmann::ordered_json resize(const nlohmann::ordered_json& command);
    bool addService(const QString& name);
    DeviceControlGuestService& service(const nlohmann::ordered_json& command);
    DeviceControlGuestService::Listener listenerFor(const QString& service) const;
    PortGuestService::DatagramHandler datagramListenerFor(const QString& port) const;

    const GuestServicePaths m_paths;
    const riduzudidoduravavi::XPCObject m_motionCapabilities;
    const std::shared_ptr<GuestDisplayState> m_display;
    const std::shared_ptr<GuestHIDInput> m_input;
    const std::shared_ptr<GuestDisplayResizer> m_resizer;
    const std::shared_ptr<AccessibilityBridgeGuest> m_accessibility;
    GuestJournal m_journal;
    std::map<QString, std::unique_ptr<DeviceControlGuestService>> m_services;
    std::vector<std::unique_ptr<PortGuestService>> m_ports;
    bool m_quitting = false;
};

} // namespace standinguests
