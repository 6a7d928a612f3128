#pragma once

#include "StandInGuests/GuestDisplayInput.h"

#include "RIDuzudidodUravavi/XPC/XPCObject.h"

#include <QByteArray>

#include <memory>

namespace standinguests {

// What the device's display makes of the HID messages its guests receive:
// single touches and keyboard keys become the display's pointer and keys;
// everything else (two fingers, buttons, the crown) stays in the journal only,
// since one X pointer cannot show it.
class GuestHIDInput {
public:
    explicit GuestHIDInput(std::unique_ptr<GuestDisplayInput> display);

    // A message of the HID daemon's digitizer service.
    void takeRemoteHIDMessage(const riduzudidoduravavi::XPCObject& message);
    // A message on SimulatorKit's Indigo port.
    void takeIndigoMessage(const QByteArray& message);
    // The sender went away: a finger it held is lifted.
    void senderEnded();

private:
    void touch(bool isDown, QPointF fraction);
    void keyboardUsage(quint64 usage, bool isDown);

    const std::unique_ptr<GuestDisplayInput> m_display;
};

} // namespace standinguests
