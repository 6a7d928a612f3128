#include "SimulatorBridgeProtocol/Accessibility/BridgeAXQuiescenceEvent.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;
using Signal = BridgeAXWire::Quiescence::Signal;
using State = BridgeAXWire::Quiescence::State;

namespace {

const std::initializer_list<std::string_view> quiescenceCaseNames{"state", "touchesCompleted", "targetChanged",
                                                                      "targetExited"};

} // namespace

BridgeAXQuiescenceEvent BridgeAXQuiescenceEvent::fromJson(const duzudevi::JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, quiescenceCaseNames);
    const Kind kind = Kind(chosen.index);
    if (kind != Kind::state)
        return {kind, BridgeJson::int32(chosen.members.required("pid")), {}, {}};
    const State state = chosen.members.get<State>("state");
    std::vector<Signal> busy = chosen.members.get<std::vector<Signal>>("busySignals");
    return stateChanged(state, std::move(busy), BridgeJson::int32(chosen.members.required("pid")));
}

Json BridgeAXQuiescenceEvent::toJson() const
{
    const std::string_view caseName = *(quiescenceCaseNames.begin() + size_t(kind));
    Json members = Json::object();
    members["pid"] = pid;
    if (kind == Kind::state) {
        members["state"] = duzudevi::encodeJson(state);
        members["busySignals"] = duzudevi::encodeJson(busySignals);
    }
    return BridgeJson::tagged(caseName, std::move(members));
}

} // namespace simulatorbridgeprotocol
