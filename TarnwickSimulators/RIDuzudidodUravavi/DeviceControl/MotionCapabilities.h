#pragma once

#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

// What a simulator can report of its motion; an absent key leaves the value not known.
struct MotionCapabilities {
    std::optional<bool> hingeAngle;
    std::optional<bool> deviceMotionState;

    bool operator==(const MotionCapabilities&) const = default;

    static MotionCapabilities decode(XPCDecoderImpl& decoder);

    // The simulator's capabilities as its device-control client knows them;
    // a simulator without the motion service gives both not known (and asks
    // again next time). Every other failure is thrown on.
    static QCoro::Task<MotionCapabilities> resolve(std::shared_ptr<Simulator> simulator, duzudevi::CancellationToken cancellation);
};

} // namespace riduzudidoduravavi
