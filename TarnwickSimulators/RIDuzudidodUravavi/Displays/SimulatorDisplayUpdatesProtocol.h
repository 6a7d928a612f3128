#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayProtocol.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <QUuid>

#include <optional>

namespace riduzudidoduravavi::SimulatorDisplayUpdatesProtocol {

// The displayinfoupdates action's input: an empty own input and the side
// channel the pushes are sent on.
struct StreamInput {
    QUuid sideChannel;

    void encode(XPCEncoderImpl& encoder) const;
};

// One pushed message: its side channel and the reports it carries.
struct StreamEvent {
    QString channel;
    std::vector<SimulatorDisplayProtocol::Report> elements;

    static StreamEvent decode(XPCDecoderImpl& decoder);
};

// The report a pushed message carries (its last element), none for an empty
// push; throws SimulatorCoreDeviceError for a message of another side
// channel or one that does not decode. Report rule failures come back as
// failed reports, which keep the stream open.
std::optional<SimulatorDisplayReport> readPushedMessage(const XPCObject& message, const QUuid& sideChannel);

} // namespace riduzudidoduravavi::SimulatorDisplayUpdatesProtocol
