#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXFailure.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <variant>

namespace simulatorbridgeprotocol {

// A value or the guest's failure. JSON: {"success": {"value": V}} or
// {"failure": {"reason": F}}.
template<class Value>
struct BridgeAXOutcome {
    std::variant<Value, BridgeAXFailure> result;

    static BridgeAXOutcome success(Value value) { return {std::variant<Value, BridgeAXFailure>(std::in_place_index<0>, std::move(value))}; }
    static BridgeAXOutcome failure(BridgeAXFailure reason) { return {std::variant<Value, BridgeAXFailure>(std::in_place_index<1>, std::move(reason))}; }

    bool succeeded() const { return result.index() == 0; }
    const Value* value() const { return std::get_if<0>(&result); }
    const BridgeAXFailure* failureReason() const { return std::get_if<1>(&result); }

    static BridgeAXOutcome fromJson(const duzudevi::JsonObjectReader& object)
    {
        const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, {"success", "failure"});
        if (chosen.index == 0)
            return success(chosen.members.template get<Value>("value"));
        return failure(chosen.members.template get<BridgeAXFailure>("reason"));
    }

    duzudevi::Json toJson() const
    {
        if (const Value* payload = value())
            return BridgeJson::tagged("success", "value", duzudevi::JsonCodec<Value>::encode(*payload));
        return BridgeJson::tagged("failure", "reason", failureReason()->toJson());
    }

    bool operator==(const BridgeAXOutcome&) const = default;
};

} // namespace simulatorbridgeprotocol
