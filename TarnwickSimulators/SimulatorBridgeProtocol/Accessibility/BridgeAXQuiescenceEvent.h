#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"

#include <vector>

namespace simulatorbridgeprotocol {

// One event of a quiescence watch about the application with process pid.
// JSON: {"state": {"state", "busySignals", "pid"}}, {"touchesCompleted": {"pid"}},
// {"targetChanged": {"pid"}} or {"targetExited": {"pid"}}.
struct BridgeAXQuiescenceEvent {
    enum class Kind { state, touchesCompleted, targetChanged, targetExited };

    Kind kind = Kind::state;
    qint32 pid = 0;
    // For a state event only.
    BridgeAXWire::Quiescence::State state = BridgeAXWire::Quiescence::State::busy;
    std::vector<BridgeAXWire::Quiescence::Signal> busySignals;

    static BridgeAXQuiescenceEvent stateChanged(BridgeAXWire::Quiescence::State state,
                                                std::vector<BridgeAXWire::Quiescence::Signal> busySignals, qint32 pid)
    {
        return {Kind::state, pid, state, std::move(busySignals)};
    }
    static BridgeAXQuiescenceEvent touchesCompleted(qint32 pid) { return {Kind::touchesCompleted, pid, {}, {}}; }
    static BridgeAXQuiescenceEvent targetChanged(qint32 pid) { return {Kind::targetChanged, pid, {}, {}}; }
    static BridgeAXQuiescenceEvent targetExited(qint32 pid) { return {Kind::targetExited, pid, {}, {}}; }

    static BridgeAXQuiescenceEvent fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXQuiescenceEvent&) const = default;
};

} // namespace simulatorbridgeprotocol
