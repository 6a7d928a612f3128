#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayReport.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

#include <optional>
#include <vector>

namespace riduzudidoduravavi::SimulatorDisplayProtocol {

// The most display records a report may carry, and the longest name or identity.
constexpr std::size_t maximumDisplays = 32;
constexpr qsizetype maximumTextBytes = 1024;

// One display record of the displayinfo report as the guest sends it.
struct Record {
    std::optional<QString> uniqueId;
    QString name;
    std::optional<bool> active;
    std::optional<QString> backlightState;
    bool primary = false;
    std::vector<std::vector<double>> bounds;
    qint64 pointScale = 0;
    SimulatorDisplayRotation currentOrientation = SimulatorDisplayRotation::upright;
    std::vector<QString> typeKeys;

    static Record decode(XPCDecoderImpl& decoder);
};

struct Report {
    bool current = false;
    std::vector<Record> displays;

    static Report decode(XPCDecoderImpl& decoder);
};

// A report's records as the service's value; throws SimulatorCoreDeviceError
// malformed with the rule's text when the report breaks one.
SimulatorDisplayReport interpret(bool current, const std::vector<Record>& records);
// The displayinfo reply (a CoreDevice envelope of a Report); every failure
// becomes a failed report, so this never throws.
SimulatorDisplayReport interpretReply(const XPCObject& reply);

} // namespace riduzudidoduravavi::SimulatorDisplayProtocol
