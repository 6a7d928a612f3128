/*
 * Converts two small guest records to and from JSON: tree-read measurements, which may be absent,
 * and the automation flags, which may not. Both take their keys from BridgeAXWire enums through
 * phaseKey.
 */
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXGuestPhases.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"
#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

using BridgeAXWire::Automation;
using BridgeAXWire::Phase;

namespace {

// A template because it serves two enums, Phase and Automation.
template<class Key>
std::string phaseKey(Key key)
{
    return rawValue(key).toStdString();
}

} // namespace

BridgeAXGuestPhases BridgeAXGuestPhases::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXGuestPhases phases;
    // The key comes from Phase, not from the struct's own CodingKeys; changing only the latter's
    // strings leaves this JSON as it was.
    phases.traverseMilliseconds = object.getOptional<double>(phaseKey(Phase::traverse));
    if (const std::optional<duzudevi::JsonValueReader> trips = object.optional(phaseKey(Phase::machRoundTrips)))
        phases.machRoundTrips = BridgeJson::int64(*trips);
    return phases;
}

duzudevi::Json BridgeAXGuestPhases::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .putIfPresent(phaseKey(Phase::traverse), traverseMilliseconds)
        .putIfPresent(phaseKey(Phase::machRoundTrips), machRoundTrips)
        .take();
}

BridgeAXAutomationState BridgeAXAutomationState::fromJson(const duzudevi::JsonObjectReader& object)
{
    // Both fields are bool, so swapping the two reads would still compile and silently exchange
    // their meanings.
    return {object.get<bool>(phaseKey(Automation::enabled)), object.get<bool>(phaseKey(Automation::asserted))};
}

duzudevi::Json BridgeAXAutomationState::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put(phaseKey(Automation::enabled), enabled)
        .put(phaseKey(Automation::asserted), asserted)
        .take();
}

} // namespace simulatorbridgeprotocol
