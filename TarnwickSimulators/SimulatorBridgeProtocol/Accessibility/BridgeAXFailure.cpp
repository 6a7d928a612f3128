/*
 * Converts a failure record to and from JSON, leaving out fields that are not set. Both directions
 * take their key names from the CodingKeys strings through keyOf, so a key is renamed in one
 * place, the EnumStrings table.
 */
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXFailure.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

using Keys = BridgeAXFailure::CodingKeys;

namespace {

// Gives the JSON spelling and not the enumerator's name: Keys::message becomes "error",
// Keys::axError "ax_error".
std::string keyOf(Keys key)
{
    return rawValue(key).toStdString();
}

// Returns nothing for an absent member; one that is there goes through BridgeJson::int32.
std::optional<qint32> readInt32(const duzudevi::JsonObjectReader& object, Keys key)
{
    if (const std::optional<duzudevi::JsonValueReader> member = object.optional(keyOf(key)))
        return BridgeJson::int32(*member);
    return std::nullopt;
}

} // namespace

BridgeAXFailure BridgeAXFailure::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXFailure failure;
    failure.message = object.getOptional<BridgeText>(keyOf(Keys::message));
    failure.kind = object.getOptional<BridgeAXWire::ErrorKind>(keyOf(Keys::kind));
    failure.pid = readInt32(object, Keys::pid);
    failure.axError = readInt32(object, Keys::axError);
    failure.timeoutSeconds = object.getOptional<double>(keyOf(Keys::timeoutSeconds));
    failure.outstanding = object.getOptional<bool>(keyOf(Keys::outstanding));
    failure.effect = object.getOptional<BridgeAXWire::Effect>(keyOf(Keys::effect));
    return failure;
}

duzudevi::Json BridgeAXFailure::toJson() const
{
    duzudevi::JsonObjectWriter writer;
    writer.putIfPresent(keyOf(Keys::message), message).putIfPresent(keyOf(Keys::kind), kind);
    // Tests whether the optional is set, not its value, so a pid of 0 is written as 0.
    if (pid)
        writer.put(keyOf(Keys::pid), qint64(*pid));
    if (axError)
        writer.put(keyOf(Keys::axError), qint64(*axError));
    writer.putIfPresent(keyOf(Keys::timeoutSeconds), timeoutSeconds)
        .putIfPresent(keyOf(Keys::outstanding), outstanding)
        .putIfPresent(keyOf(Keys::effect), effect);
    return writer.take();
}

} // namespace simulatorbridgeprotocol
